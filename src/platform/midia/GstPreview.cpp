/*
 * Connects one GstFilePlayer to one VideoSurface: pictures and levels arrive through the player's
 * signals and are drawn on the surface, while the surface's size goes back to the player as the
 * size to scale to. Player and window may be set in either order, since switches and properties
 * are kept here and applied again by applyToSurface() whenever one of them changes.
 */
#include "GstPreview.h"

#include "GstFilePlayer.h"
#include "VideoFrame.h"
#include "VideoSurface.h"

#include <QDebug>

#include <optional>

namespace midia {

namespace {

// Whether a switch text reads as on, off, or neither.
std::optional<bool> switchText(const QString &text)
{
    // Case and outer spaces are ignored: " TRUE " gives true, while "yes" gives nullopt, so flag()
    // falls back to its caller's default.
    const QString t = text.trimmed();
    if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

GstPreview::GstPreview() = default;

GstPreview::~GstPreview()
{
    close();
}

void GstPreview::setSource(const std::shared_ptr<IMObject> &source)
{
    auto *player = dynamic_cast<GstFilePlayer *>(source.get());
    if (source && !player) {
        qDebug() << "A preview shows a file player only";
        return;
    }
    // The old player is released only after the type check, so a rejected source leaves the
    // present one connected. A null source just detaches.
    detach();
    m_source = source;
    m_player = player;
    if (!m_player)
        return;
    connect(m_player, &GstFilePlayer::frameShown, this, [this](const QImage &image, double pixelAspect, double) {
        if (m_surface)
            m_surface->showFrame(image, pixelAspect);
    });
    connect(
        m_player, &GstFilePlayer::levelsMeasured, this, [this](const QList<double> &rms, const QList<double> &peak) {
            if (m_surface)
                m_surface->showLevels(rms, peak);
        });
    m_player->setAudioOn(m_audioOn);
    applyToSurface();
}

void GstPreview::detach()
{
    if (!m_player)
        return;
    // Both lambdas were connected with this object as context, so this one call removes them;
    // otherwise setting the same player again would deliver each picture twice.
    disconnect(m_player, nullptr, this, nullptr);
    // Without a preview a player plays silently.
    m_player->setAudioOn(false);
    m_player->setDisplayArea({}, true);
    m_player = nullptr;
    // Released last, because this may be the final reference keeping the player alive for the
    // calls above.
    m_source.reset();
}

void GstPreview::close()
{
    detach();
    delete m_surface.data();
}

quint32 GstPreview::state() const
{
    return m_player ? m_player->state() : Stopped;
}

std::shared_ptr<IMFrame> GstPreview::currentFrame() const
{
    return m_player ? m_player->currentFrame() : nullptr;
}

void GstPreview::enable(int audio, int video)
{
    // Any value but Unchanged and Off switches on.
    if (audio != Unchanged)
        m_audioOn = audio != Off;
    if (video != Unchanged)
        m_videoOn = video != Off;
    if (m_player)
        m_player->setAudioOn(m_audioOn);
    applyToSurface();
}

void GstPreview::setWindow(QWidget *window)
{
    if (m_surface && m_surface->parentWidget() == window) {
        m_surface->setGeometry(window->rect());
        return;
    }
    delete m_surface.data();
    if (!window) {
        // With the surface gone this passes an empty size, which returns the player to the output
        // format's size.
        followSurface();
        return;
    }
    m_surface = new VideoSurface(window);
    connect(m_surface, &VideoSurface::resized, this, &GstPreview::followSurface);
    applyToSurface();
    m_surface->show();
}

VideoSurface *GstPreview::surface() const
{
    return m_surface.data();
}

void GstPreview::set(const QString &name, const QString &value)
{
    m_props.insert(name, value);
    applyToSurface();
}

QString GstPreview::get(const QString &name) const
{
    return m_props.value(name);
}

void GstPreview::followSurface()
{
    if (m_player)
        m_player->setDisplayArea(m_surface ? m_surface->size() : QSize(), flag(QStringLiteral("maintain_ar"), true));
}

bool GstPreview::flag(const QString &name, bool otherwise) const
{
    return switchText(m_props.value(name)).value_or(otherwise);
}

void GstPreview::applyToSurface()
{
    if (!m_surface)
        return;
    m_surface->setVideoOn(m_videoOn);
    m_surface->setKeepAspect(flag(QStringLiteral("maintain_ar"), true));
    followSurface();
    bool positionOk = false;
    const double position = m_props.value(QStringLiteral("overlay_rms.pos")).toDouble(&positionOk);
    // A position that doesn't parse as a number becomes 0.01.
    m_surface->setMeter(flag(QStringLiteral("overlay_rms"), false), positionOk ? position : 0.01,
        flag(QStringLiteral("overlay_rms.ch"), true));
    // Hands over the picture already shown, so a new surface needn't wait for the next frameShown;
    // without one, a null image is passed.
    if (m_player) {
        const auto frame = m_player->shownFrame();
        m_surface->showFrame(frame ? frame->image() : QImage(), frame ? frame->pixelAspect() : 1);
    }
}

} // namespace midia
