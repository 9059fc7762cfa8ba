/*
 * Loads playlist XML files into one flat list of shared entries and hands them out wrapped in
 * PlaylistItem objects. Between two adds the indexes stay stable: removeByIndex empties a place,
 * and totals and itemByIndex skip such places when they sum durations. The next add closes the
 * gaps before it inserts, which renumbers the items behind them.
 */
#include "XmlPlaylist.h"

#include "PlaylistItem.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace midia {

namespace {

constexpr char RootElement[] = "playlist";
constexpr char ItemElement[] = "item";

} // namespace

XmlPlaylist::XmlPlaylist() = default;

XmlPlaylist::~XmlPlaylist() = default;

void XmlPlaylist::setSource(const std::shared_ptr<IMObject> &)
{
    qDebug() << "A playlist takes no source";
}

void XmlPlaylist::close()
{
    m_entries.clear();
}

quint32 XmlPlaylist::state() const
{
    return Stopped;
}

std::shared_ptr<IMFrame> XmlPlaylist::currentFrame() const
{
    return nullptr;
}

std::shared_ptr<IMFile> XmlPlaylist::add(
    const std::shared_ptr<IMObject> &, const QString &path, const QString &, int &index)
{
    // This runs before the file is read, so even a failed add renumbers. The index then counts in
    // the compacted list: with five places, two of them empty, 5 becomes 3.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
    index = std::clamp(index, 0, int(m_entries.size()));

    auto file = std::make_shared<PlaylistFile>();
    const pugi::xml_parse_result result = file->document.load_file(QFile::encodeName(path).constData());
    if (!result) {
        qWarning() << "Playlist not read:" << path << result.description() << "at byte" << result.offset;
        return nullptr;
    }
    const pugi::xml_node root = file->document.document_element();
    if (std::strcmp(root.name(), RootElement) != 0) {
        qWarning() << "Not a playlist:" << path << "has the root element" << root.name();
        return nullptr;
    }
    for (pugi::xml_node node = root.child(ItemElement); node; node = node.next_sibling(ItemElement)) {
        PlaylistEntry &entry = file->entries.emplace_back();
        entry.node = node;
        entry.in = PlaylistItem::seconds(node.attribute("in").value());
        entry.out = PlaylistItem::seconds(node.attribute("out").value());
    }
    std::vector<std::shared_ptr<PlaylistEntry>> read;
    read.reserve(file->entries.size());
    // Each pointer addresses one entry but shares ownership of the whole file, so the XML document
    // behind entry.node lives as long as any of its entries. The addresses are taken after the
    // loop above, when the container has stopped growing.
    for (PlaylistEntry &entry : file->entries)
        read.emplace_back(file, &entry);
    m_entries.insert(
        m_entries.begin() + index, std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    // index still points at the first inserted entry here; it moves on afterwards.
    std::shared_ptr<IMFile> first
        = read.empty() ? nullptr : std::make_shared<PlaylistItem>(m_entries[std::size_t(index)]);
    // Leaves index behind the new items, so a caller can pass it on to append the next file: 2
    // with three items read becomes 5.
    index += int(read.size());
    return first;
}

PlaylistTotals XmlPlaylist::totals() const
{
    PlaylistTotals totals;
    // Empty places count too, so the count matches the range of indexes that itemByIndex checks.
    totals.count = int(m_entries.size());
    for (const auto &entry : m_entries)
        if (entry)
            totals.duration += entry->duration();
    return totals;
}

std::shared_ptr<IMFile> XmlPlaylist::itemByIndex(int index, double &start, QString &name) const
{
    // On failure, start and name keep the caller's values.
    if (index < 0 || index >= int(m_entries.size()) || !m_entries[std::size_t(index)]) {
        qDebug() << "No playlist item at" << index;
        return nullptr;
    }
    start = 0;
    // The start is the sum of the durations before the item: 10, an empty place and 5 put index 3
    // at 15.
    for (int i = 0; i < index; ++i)
        if (const auto &entry = m_entries[std::size_t(i)])
            start += entry->duration();
    auto item = std::make_shared<PlaylistItem>(m_entries[std::size_t(index)]);
    name = item->fileName();
    return item;
}

void XmlPlaylist::removeByIndex(int index)
{
    if (index < 0 || index >= int(m_entries.size())) {
        qDebug() << "No playlist item at" << index << "to remove";
        return;
    }
    m_entries[std::size_t(index)].reset();
}

} // namespace midia
