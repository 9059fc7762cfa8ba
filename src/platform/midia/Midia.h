#pragma once

#include <QString>

#include <memory>

namespace midia {

class IMObject;

// Class IDs of the media objects.
inline constexpr char FilePlayerClassId[] = "{34CE4E44-20ED-4811-A3A2-80738A171F20}";
inline constexpr char PreviewClassId[] = "{4985960C-08F5-4C7A-B439-3255A8A8E9E4}";
inline constexpr char PlaylistClassId[] = "{34CE4E54-20ED-4811-A3A2-80738A171F20}";

// Creates the object of a class ID (letter case does not matter). None, with a warning on the debug
// output, for an unknown ID or when GStreamer or an element the object needs is missing. The file
// player answers as IMObject, IMFile and IMFormat; the preview as IMObject, IMPreview and IMProps;
// the playlist as IMObject and IMPlaylist. Objects live on the thread that creates them.
std::shared_ptr<IMObject> createObject(const QString &classId);

// The start-up's media check: whether a file player can be created on this machine.
bool disponivel();

} // namespace midia
