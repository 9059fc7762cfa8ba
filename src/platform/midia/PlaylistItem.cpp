/*
 * Answers for one playlist entry by reading and writing the attributes of its XML element. The in
 * and out points are also held as numbers in the shared entry, so item objects for the same entry
 * see each other's changes. Changing them here raises the revision count that makes worked-out
 * start times stale.
 */
#include "PlaylistItem.h"

#include <QDebug>

#include <charconv>
#include <cmath>
#include <cstring>

namespace midia {

namespace {

constexpr char PathAttribute[] = "arquivo";
constexpr char InAttribute[] = "in";
constexpr char OutAttribute[] = "out";

void setAttribute(pugi::xml_node node, const char *name, const char *value)
{
    // An absent attribute comes back as an empty handle, which tests false. pugixml copies the
    // text it is given, so callers may pass temporaries.
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value);
}

} // namespace

PlaylistItem::PlaylistItem(std::shared_ptr<PlaylistEntry> entry)
    : m_entry(std::move(entry))
{ }

double PlaylistItem::seconds(const char *text)
{
    // from_chars reads the same whatever the process locale says the decimal separator is.
    while (*text == ' ')
        ++text;
    double value = 0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    (void)end;
    // from_chars also accepts "inf" and "nan", hence the finite test. Text after the number is
    // ignored: "12.5s" gives 12.5, while "-3" and "abc" give 0.
    return error == std::errc() && std::isfinite(value) && value > 0 ? value : 0;
}

void PlaylistItem::open(const QString &name, const QString &)
{
    setAttribute(m_entry->node, PathAttribute, name.toUtf8().constData());
}

QString PlaylistItem::fileName() const
{
    return QString::fromUtf8(m_entry->node.attribute(PathAttribute).value());
}

void PlaylistItem::setInOut(double in, double out)
{
    m_entry->in = std::max(0.0, in);
    m_entry->out = std::max(0.0, out);
    ++PlaylistEntry::revision;
    // Seventeen significant digits let seconds() read back exactly the same double.
    setAttribute(m_entry->node, InAttribute, QByteArray::number(m_entry->in, 'g', 17).constData());
    setAttribute(m_entry->node, OutAttribute, QByteArray::number(m_entry->out, 'g', 17).constData());
}

FileInOut PlaylistItem::inOut() const
{
    return FileInOut { m_entry->in, m_entry->out, m_entry->duration() };
}

void PlaylistItem::seek(double)
{
    qDebug() << "A playlist item does not play";
}

double PlaylistItem::position() const
{
    return 0;
}

void PlaylistItem::play()
{
    qDebug() << "A playlist item does not play";
}

void PlaylistItem::pause() { }

void PlaylistItem::stop() { }

void PlaylistItem::set(const QString &name, const QString &value)
{
    const QByteArray key = name.toUtf8();
    setAttribute(m_entry->node, key.constData(), value.toUtf8().constData());
    // The number comes from the stored text: "abc" stays in the attribute as written, but the
    // point becomes 0.
    if (key == InAttribute)
        m_entry->in = seconds(m_entry->node.attribute(InAttribute).value());
    else if (key == OutAttribute)
        m_entry->out = seconds(m_entry->node.attribute(OutAttribute).value());
    ++PlaylistEntry::revision;
}

QString PlaylistItem::get(const QString &name) const
{
    return QString::fromUtf8(m_entry->node.attribute(name.toUtf8().constData()).value());
}

} // namespace midia
