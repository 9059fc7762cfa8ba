#pragma once

class QWidget;

namespace midia {

// What enable() takes for audio and for video.
enum PreviewSwitch : int { Unchanged = -1, Off = 0, On = 1 };

// Shows a source's video on a widget and plays its audio.
class IMPreview
{
public:
    virtual ~IMPreview() = default;

    // 1 switches on, 0 off, -1 leaves as it is.
    virtual void enable(int audio, int video) = 0;
    // Draws the video inside that widget, following its size; nullptr draws it nowhere.
    virtual void setWindow(QWidget *window) = 0;
};

} // namespace midia
