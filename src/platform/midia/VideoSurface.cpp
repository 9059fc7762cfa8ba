/*
 * Paints the latest picture it was given, with an optional level meter over it, on a child widget
 * kept at its host's size. The setters, showFrame and showLevels store state and ask for a
 * repaint; paintEvent later reads that state, places the picture with pictureRect and draws the
 * meter last, so that it lies on top. The static helpers hold the geometry and level arithmetic
 * and touch no members. Size changes come in through the event filter on the host and go out as
 * the resized signal.
 */
#include "VideoSurface.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace midia {

namespace {

// In decibels. It must stay negative, since meterFraction divides by its negation.
constexpr double MeterFloor = -60.0;

} // namespace

VideoSurface::VideoSurface(QWidget *host)
    : QWidget(host)
{
    // Qt no longer erases the background with this set, so paintEvent has to cover the whole
    // rectangle, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
}

void VideoSurface::showFrame(const QImage &image, double pixelAspect)
{
    m_image = image;
    // Zero, a negative value and NaN all fail the comparison and count as square pixels.
    m_pixelAspect = pixelAspect > 0 ? pixelAspect : 1;
    update();
}

void VideoSurface::setVideoOn(bool on)
{
    m_videoOn = on;
    update();
}

void VideoSurface::setKeepAspect(bool keep)
{
    m_keepAspect = keep;
    update();
}

void VideoSurface::setMeter(bool on, double position, bool perChannel)
{
    m_meterOn = on;
    m_meterPosition = std::clamp(position, 0.0, 1.0);
    m_perChannel = perChannel;
    // Without this, switching the meter on again would show the old bars until new levels came.
    if (!on) {
        m_rms.clear();
        m_peak.clear();
    }
    update();
}

void VideoSurface::showLevels(const QList<double> &rms, const QList<double> &peak)
{
    // Levels that arrive after the meter was switched off must not refill the lists setMeter
    // cleared.
    if (!m_meterOn)
        return;
    m_rms = rms;
    m_peak = peak;
    update();
}

QRectF VideoSurface::pictureRect(const QSizeF &area, const QSize &picture, double pixelAspect, bool keepAspect)
{
    const QRectF whole(QPointF(0, 0), area);
    if (!keepAspect || picture.isEmpty() || area.isEmpty())
        return whole;
    // For example, 720x576 with a pixel aspect of 16/15 is shown as 768x576; in an area of
    // 1920x1080 that grows to 1440x1080, placed 240 from the left.
    const QSizeF shown = QSizeF(picture.width() * pixelAspect, picture.height()).scaled(area, Qt::KeepAspectRatio);
    return QRectF(QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
}

double VideoSurface::meterFraction(double decibels)
{
    // For example, -15 dB gives 45 / 60 = 0.75 of the bar.
    return std::clamp((decibels - MeterFloor) / -MeterFloor, 0.0, 1.0);
}

QList<double> VideoSurface::meterBars(const QList<double> &levels, bool perChannel)
{
    if (perChannel || levels.isEmpty())
        return levels;
    // max_element may be dereferenced only for a list that isn't empty, hence the test above.
    return { *std::max_element(levels.cbegin(), levels.cend()) };
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_videoOn && !m_image.isNull()) {
        const QRectF target = pictureRect(size(), m_image.size(), m_pixelAspect, m_keepAspect);
        // A picture the player already scaled to the size drawn is painted as it is.
        if (std::abs(target.width() - m_image.width()) <= 1 && std::abs(target.height() - m_image.height()) <= 1) {
            painter.drawImage(target.topLeft().toPoint(), m_image);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, m_image);
        }
    }
    if (m_meterOn)
        paintMeter(painter);
}

void VideoSurface::paintMeter(QPainter &painter)
{
    const QList<double> rms = meterBars(m_rms, m_perChannel);
    const QList<double> peak = meterBars(m_peak, m_perChannel);
    const double barWidth = std::max(4.0, width() / 40.0);
    const double top = height() * 0.1;
    const double full = height() * 0.8;
    double x = width() * m_meterPosition;
    for (qsizetype i = 0; i < rms.size(); ++i, x += barWidth + 2) {
        const double level = meterFraction(rms[i]) * full;
        const QRectF bar(x, top + full - level, barWidth, level);
        painter.fillRect(QRectF(x, top, barWidth, full), QColor(0, 0, 0, 128));
        // The limits themselves belong to the lower colour: exactly -6 dB is yellow, exactly -18
        // dB green.
        painter.fillRect(bar, rms[i] > -6 ? Qt::red : rms[i] > -18 ? Qt::yellow : Qt::green);
        // The RMS list sets the number of bars; a shorter peak list just leaves bars without a
        // mark.
        if (i < peak.size()) {
            const double y = top + full - meterFraction(peak[i]) * full;
            painter.fillRect(QRectF(x, y, barWidth, 2), Qt::white);
        }
    }
}

void VideoSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

bool VideoSurface::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class result lets the host handle its own resize too.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace midia
