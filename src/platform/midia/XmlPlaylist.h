#pragma once

#include "IMObject.h"
#include "IMPlaylist.h"

#include <QString>

#include <memory>
#include <vector>

namespace midia {

struct PlaylistEntry;

// The playlist object: reads playlist files (layout in docs/playlist-format.md) into a list of
// items. A file that is not such a playlist adds nothing, and falha() tells why.
class XmlPlaylist final : public IMObject, public IMPlaylist
{
public:
    XmlPlaylist();
    ~XmlPlaylist() override;
    XmlPlaylist(const XmlPlaylist &) = delete;
    XmlPlaylist &operator=(const XmlPlaylist &) = delete;

    void setSource(const std::shared_ptr<IMObject> &source) override;
    void close() override;
    quint32 state() const override;
    std::shared_ptr<IMFrame> currentFrame() const override;

    std::shared_ptr<IMFile> add(
        const std::shared_ptr<IMObject> &source, const QString &path, const QString &properties, int &index) override;
    PlaylistTotals totals() const override;
    std::shared_ptr<IMFile> itemByIndex(int index, double &start, QString &name) const override;
    void removeByIndex(int index) override;

    // Why the last add read nothing, for the operator (empty when it read the file).
    const QString &falha() const { return m_falha; }

private:
    // A removed item leaves an empty place until the next add.
    std::vector<std::shared_ptr<PlaylistEntry>> m_entries;
    // Start time of each place, worked out on the first call that needs it after a change.
    mutable std::vector<double> m_starts;
    mutable quint64 m_startsRevision = 0;
    QString m_falha;
};

} // namespace midia
