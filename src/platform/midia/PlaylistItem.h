#pragma once

#include "IMFile.h"
#include "IMProps.h"

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace midia {

// One item of a playlist file: its element, with the in and out points read once. Shared, through
// pointers that keep its whole PlaylistFile alive, by the playlist and the item objects handed out for it.
struct PlaylistEntry
{
    pugi::xml_node node;
    double in = 0;
    double out = 0;

    double duration() const { return out > in ? out - in : 0; }

    // Counts the changes of any entry's in or out point, so that a playlist knows when the start
    // times it worked out no longer hold.
    static inline quint64 revision = 0;
};

// A playlist file as read: the document and its items, in one allocation.
struct PlaylistFile
{
    pugi::xml_document document;
    std::vector<PlaylistEntry> entries;
};

// A playlist item as an object: IMFile gives its media path, points and duration (it plays
// nothing), IMProps its attributes.
class PlaylistItem final : public IMFile, public IMProps
{
public:
    explicit PlaylistItem(std::shared_ptr<PlaylistEntry> entry);

    void open(const QString &name, const QString &properties) override;
    QString fileName() const override;
    void setInOut(double in, double out) override;
    FileInOut inOut() const override;
    void seek(double position) override;
    double position() const override;
    void play() override;
    void pause() override;
    void stop() override;

    void set(const QString &name, const QString &value) override;
    QString get(const QString &name) const override;

    // The seconds in an attribute's text ("12.5"); 0 when it holds no number.
    static double seconds(const char *text);

private:
    std::shared_ptr<PlaylistEntry> m_entry;
};

} // namespace midia
