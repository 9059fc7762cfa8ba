#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace midia {

// The widget a preview paints its video on: it fills the widget it is given and follows its size.
// Pictures and levels arrive from the player through queued calls; painting is all it does.
class VideoSurface final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoSurface)

public:
    explicit VideoSurface(QWidget *host);

    void showFrame(const QImage &image, double pixelAspect);
    void setVideoOn(bool on);
    void setKeepAspect(bool keep);
    // The level meter: on or off, its left edge as a fraction of the width, and one bar per
    // channel or a single bar for the loudest channel.
    void setMeter(bool on, double position, bool perChannel);
    void showLevels(const QList<double> &rms, const QList<double> &peak);

    QImage frame() const { return m_image; }
    bool meterOn() const { return m_meterOn; }
    // The last RMS level of each channel, in dB.
    QList<double> levels() const { return m_rms; }

    // Where a picture is painted in an area: all of it when stretched, else the largest rectangle
    // of the picture's display shape, centred.
    static QRectF pictureRect(const QSizeF &area, const QSize &picture, double pixelAspect, bool keepAspect);
    // How much of a meter bar a level fills: -60 dB and below nothing, 0 dB all.
    static double meterFraction(double decibels);
    // The bars the meter shows: per channel, or the loudest channel alone.
    static QList<double> meterBars(const QList<double> &levels, bool perChannel);

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintMeter(QPainter &painter);

    QImage m_image;
    double m_pixelAspect = 1;
    bool m_videoOn = true;
    bool m_keepAspect = true;
    bool m_meterOn = false;
    double m_meterPosition = 0.01;
    bool m_perChannel = true;
    QList<double> m_rms;
    QList<double> m_peak;
};

} // namespace midia
