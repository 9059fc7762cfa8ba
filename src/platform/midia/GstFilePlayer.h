#pragma once

#include "IMFile.h"
#include "IMFormat.h"
#include "IMObject.h"
#include "VideoRecord.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

#include <gst/gstsegment.h>

#include <memory>
#include <optional>
#include <utility>

namespace midia {

class VideoFrame;

// The file player on GStreamer: uridecodebin for media files, videotestsrc for the idle sources,
// one pipeline at a time. Its video is made whole when interlaced and ends in an appsink, scaled
// once: to the output format's size, or while a preview draws it, to the size drawn. Each audio
// track passes a level meter of its own, then all are mixed and pass a mute switch.
// Positions are the shown picture's start, counted from the clip's first picture.
//
// GStreamer's bus and appsink are read on GStreamer's own threads; what they report reaches this
// object, on the thread it lives in, through queued calls, so no call here waits for playing.
//
// Calls made before a newly opened media has its first picture (a seek, play) are kept and carried
// out as soon as it has. Failures change nothing and are written to the debug output only.
class GstFilePlayer final : public QObject, public IMObject, public IMFile, public IMFormat
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GstFilePlayer)

public:
    // The caller has made sure that GStreamer runs and has every element of gst::requiredElements().
    GstFilePlayer();
    ~GstFilePlayer() override;

    void setSource(const std::shared_ptr<IMObject> &source) override;
    void close() override;
    quint32 state() const override;
    // At the output format's size, also while the pictures go to the screen at another.
    std::shared_ptr<IMFrame> currentFrame() const override;
    // The newest picture as delivered: at the size drawn on the screen while one is set.
    std::shared_ptr<VideoFrame> shownFrame() const;

    void open(const QString &name, const QString &properties) override;
    QString fileName() const override { return m_fileName; }
    void setInOut(double in, double out) override;
    FileInOut inOut() const override;
    void seek(double position) override;
    double position() const override;
    void play() override;
    void pause() override;
    void stop() override;

    void videoFormatByIndex(int kind, int index, VideoRecord &record, QString &name) const override;
    void setVideoFormat(int kind, const VideoRecord &record) override;

    // Sound on the audio output (off until a preview switches it on); the level meter measures it either way.
    void setAudioOn(bool on);
    // The area a preview draws the pictures in: the player scales each picture once, straight to
    // the box the output format's picture takes there. An empty area: the output format's size.
    void setDisplayArea(const QSize &area, bool keepAspect);
    bool audioOn() const { return m_audioOn; }

signals:
    // A new picture is shown; a null image when the player has nothing open any more.
    void frameShown(const QImage &image, double pixelAspect, double position);
    // RMS and peak level per channel in dB, about 20 times a second while sound plays.
    void levelsMeasured(const QList<double> &rms, const QList<double> &peak);

private:
    struct Pipeline;

    void teardown();
    bool current(quint64 generation) const;
    bool hasSpan() const { return m_out > m_in; }
    double duration() const;
    // The stream time of the clip's first picture, where its positions count from.
    double origin() const;
    bool seekStream(GstSeekFlags flags, double start, double stop);
    void issueSeek(double target);
    bool mendLanding();
    void applyState();
    void onAsyncDone(quint64 generation);
    void onEnd(quint64 generation, bool segmentDone);
    void onError(quint64 generation, bool decoding);
    void onFrame(quint64 generation);

    std::unique_ptr<Pipeline> m_pipe;
    quint64 m_generation = 0;
    QString m_fileName;
    bool m_loop = false;
    quint32 m_state = Stopped;
    bool m_prerolled = false;
    bool m_atEnd = false;
    std::optional<double> m_pendingSeek;
    std::optional<double> m_heldPosition;
    // The last seek while it has not shown its picture: where it was asked to, how many pictures
    // had come before it, and how often it was mended.
    struct Landing
    {
        double target = 0;
        quint64 picturesBefore = 0;
        int attempts = 0;
        // A seek back to the picture shown after one that failed past the data.
        bool recovery = false;
    };
    std::optional<Landing> m_landing;
    quint64 m_seeks = 0;
    double m_in = 0;
    double m_out = 0;
    double m_appliedStop = -1;
    mutable double m_duration = 0;
    bool m_audioOn = false;
    VideoRecord m_format;
    std::shared_ptr<VideoFrame> m_shown;
    // The last picture converted to the output format, and what it was converted from.
    mutable std::pair<std::shared_ptr<VideoFrame>, std::shared_ptr<VideoFrame>> m_converted;
    QSize m_displayArea;
    bool m_keepAspect = true;
};

} // namespace midia
