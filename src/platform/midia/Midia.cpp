/*
 * Turns a class ID into a new media object, with the checks that kind needs. A playlist is
 * returned before GStreamer is started, a preview needs a successful start, and a file player also
 * needs its full list of elements.
 */
#include "Midia.h"

#include "GstFilePlayer.h"
#include "GstPreview.h"
#include "GstRuntime.h"
#include "XmlPlaylist.h"

#include <QDebug>

namespace midia {

namespace {

bool is(const QString &classId, const char *wanted)
{
    return classId.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

std::shared_ptr<IMObject> createObject(const QString &classId)
{
    if (is(classId, PlaylistClassId))
        return std::make_shared<XmlPlaylist>();
    const bool player = is(classId, FilePlayerClassId);
    if (!player && !is(classId, PreviewClassId)) {
        qWarning() << "No media class" << classId;
        return nullptr;
    }
    if (!gst::initialise())
        return nullptr;
    if (!player)
        return std::make_shared<GstPreview>();
    const QStringList missing = gst::missingElements(gst::requiredElements());
    if (!missing.isEmpty()) {
        qWarning() << "GStreamer elements missing:" << missing.join(QStringLiteral(", "));
        return nullptr;
    }
    return std::make_shared<GstFilePlayer>();
}

bool disponivel()
{
    // Builds a whole player and drops it at once, so the answer rests on the same checks as real
    // use.
    return createObject(QLatin1String(FilePlayerClassId)) != nullptr;
}

} // namespace midia
