/*
 * Loads playlist XML files into one flat list of entries and hands out PlaylistItem objects for
 * them. add parses a file, makes an entry of each item element and inserts the entries at the
 * caller's index; totals and itemByIndex then read the list. removeByIndex empties a place without
 * shifting the later ones, and the next add closes such gaps. Start times are a cache that
 * itemByIndex rebuilds on demand, so a method that changes the list has to clear it.
 */
#include "XmlPlaylist.h"

#include "PlaylistItem.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>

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
    m_starts.clear();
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
    m_falha.clear();
    m_starts.clear();
    // The gaps go before the index is used, so the index counts filled places only: with A, a gap
    // and B in the list, index 1 inserts between A and B. This happens even when the file then
    // fails to load.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
    index = std::clamp(index, 0, int(m_entries.size()));

    try {
        auto file = std::make_shared<PlaylistFile>();
        const pugi::xml_parse_result result = file->document.load_file(QFile::encodeName(path).constData());
        if (!result) {
            qWarning() << "Playlist not read:" << path << result.description() << "at byte" << result.offset;
            switch (result.status) {
            case pugi::status_file_not_found:
                m_falha = QStringLiteral("o arquivo não existe ou não pode ser aberto");
                break;
            case pugi::status_io_error:
                m_falha = QStringLiteral("erro de leitura do arquivo");
                break;
            case pugi::status_out_of_memory:
                m_falha = QStringLiteral("o arquivo é grande demais para a memória disponível");
                break;
            default:
                m_falha = QStringLiteral("o arquivo não é um XML válido (erro na posição %1)").arg(result.offset);
                break;
            }
            return nullptr;
        }
        const pugi::xml_node root = file->document.document_element();
        // A document without elements gives a null node, whose name is an empty string, so the
        // comparison works for it too; the message below tells the two cases apart.
        if (std::strcmp(root.name(), RootElement) != 0) {
            qWarning() << "Not a playlist:" << path << "has the root element" << root.name();
            m_falha = root ? QStringLiteral("o arquivo não é um roteiro (elemento raiz <%1> em vez de <%2>)")
                                 .arg(QString::fromUtf8(root.name()), QLatin1String(RootElement))
                           : QStringLiteral("o arquivo não é um roteiro (não tem elementos)");
            return nullptr;
        }
        // Only direct children of the root with this name are taken, in document order; other
        // elements are skipped.
        for (pugi::xml_node node = root.child(ItemElement); node; node = node.next_sibling(ItemElement)) {
            PlaylistEntry &entry = file->entries.emplace_back();
            entry.node = node;
            entry.in = PlaylistItem::seconds(node.attribute("in").value());
            entry.out = PlaylistItem::seconds(node.attribute("out").value());
        }
        // Each pointer shares ownership of the whole PlaylistFile while pointing at one entry, so
        // the XML document behind the entry's node lives as long as any of its entries is held.
        // The pointers are taken only after the loop above has added the last entry, so no later
        // growth of the container can affect them.
        std::vector<std::shared_ptr<PlaylistEntry>> read;
        read.reserve(file->entries.size());
        for (PlaylistEntry &entry : file->entries)
            read.emplace_back(file, &entry);
        m_entries.insert(
            m_entries.begin() + index, std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
        // The pointers in read have been moved from by now, so the first item is fetched from the
        // list, before index is advanced. A playlist without items also gives null, but leaves
        // falha() empty.
        std::shared_ptr<IMFile> first
            = read.empty() ? nullptr : std::make_shared<PlaylistItem>(m_entries[std::size_t(index)]);
        // Moves past what was inserted, so that a next add with the same variable follows on:
        // index 2 and three items give 5.
        index += int(read.size());
        return first;
    } catch (const std::bad_alloc &) {
        qWarning() << "Playlist too large:" << path;
        m_falha = QStringLiteral("o arquivo é grande demais para a memória disponível");
        return nullptr;
    }
}

// The count includes places emptied by removeByIndex, as the indexes do; the duration skips them.
PlaylistTotals XmlPlaylist::totals() const
{
    PlaylistTotals totals;
    totals.count = int(m_entries.size());
    for (const auto &entry : m_entries)
        if (entry)
            totals.duration += entry->duration();
    return totals;
}

std::shared_ptr<IMFile> XmlPlaylist::itemByIndex(int index, double &start, QString &name) const
{
    // On failure start and name keep the values the caller gave them.
    if (index < 0 || index >= int(m_entries.size()) || !m_entries[std::size_t(index)]) {
        qDebug() << "No playlist item at" << index;
        return nullptr;
    }
    // Reading every item in turn must not add up all earlier durations at each call.
    if (m_starts.size() != m_entries.size() || m_startsRevision != PlaylistEntry::revision) {
        m_startsRevision = PlaylistEntry::revision;
        m_starts.resize(m_entries.size());
        double sum = 0;
        // Durations of 10, 5 and 20 give starts of 0, 10 and 15. An empty place adds nothing, so
        // the item after it gets the same start.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_starts[i] = sum;
            if (m_entries[i])
                sum += m_entries[i]->duration();
        }
    }
    start = m_starts[std::size_t(index)];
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
    // Needed because emptying a place changes neither the list's size nor, here, the revision,
    // which are the two things itemByIndex compares.
    m_starts.clear();
}

} // namespace midia
