#pragma once

#include <QString>

#include <memory>

namespace midia {

class IMFile;
class IMObject;

// Number of items and their total duration in seconds.
struct PlaylistTotals
{
    int count = 0;
    double duration = 0;
};

// A list of items read from playlist files. Each item answers as IMFile (media path, in and out
// points, duration) and as IMProps (its attributes).
class IMPlaylist
{
public:
    virtual ~IMPlaylist() = default;

    // Reads the playlist file at path and inserts its items at index (clamped to the list); index
    // then holds the place after the last inserted item. Gives the first inserted item, or none.
    virtual std::shared_ptr<IMFile> add(
        const std::shared_ptr<IMObject> &source, const QString &path, const QString &properties, int &index)
        = 0;
    virtual PlaylistTotals totals() const = 0;
    // The item at index from 0, with its start time in the list and its media path; none outside the list.
    virtual std::shared_ptr<IMFile> itemByIndex(int index, double &start, QString &name) const = 0;
    // Removes the item at index. The places of the other items stay as they are until the next add,
    // so that a caller may remove items 0 to count - 1 in that order.
    virtual void removeByIndex(int index) = 0;
};

} // namespace midia
