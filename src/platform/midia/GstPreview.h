#pragma once

#include "IMObject.h"
#include "IMPreview.h"
#include "IMProps.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

namespace midia {

class GstFilePlayer;
class VideoSurface;

// The preview: shows a file player's video on a widget it is given and switches its sound. Its
// properties: "maintain_ar" ("true" keeps the picture's shape, "false" stretches it),
// "overlay_rms" ("1" draws the level meter over the video), "overlay_rms.pos" (the meter's left
// edge as a fraction of the width, "0.01") and "overlay_rms.ch" ("1" one bar per channel, "0" a
// single bar for the loudest).
class GstPreview final : public QObject, public IMObject, public IMPreview, public IMProps
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GstPreview)

public:
    GstPreview();
    ~GstPreview() override;

    void setSource(const std::shared_ptr<IMObject> &source) override;
    void close() override;
    quint32 state() const override;
    std::shared_ptr<IMFrame> currentFrame() const override;

    void enable(int audio, int video) override;
    void setWindow(QWidget *window) override;

    void set(const QString &name, const QString &value) override;
    QString get(const QString &name) const override;

    // The widget the video is painted on, while there is one.
    VideoSurface *surface() const;

private:
    void detach();
    void applyToSurface();
    // The player scales its pictures to the surface's size.
    void followSurface();
    bool flag(const QString &name, bool otherwise) const;

    std::shared_ptr<IMObject> m_source;
    GstFilePlayer *m_player = nullptr;
    QPointer<VideoSurface> m_surface;
    QHash<QString, QString> m_props;
    bool m_audioOn = true;
    bool m_videoOn = true;
};

} // namespace midia
