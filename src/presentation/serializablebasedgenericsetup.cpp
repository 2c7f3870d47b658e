/*
 * Turns the class-info entries of a settings object into labelled option rows. setSource() sets
 * the page size and hands over to addOptions(), which filters and places the entries. The name
 * prefix and suffix are shared state: addOptions() sets them before adding rows, and
 * buttonObjectName() builds on whichever object was added last.
 */
#include "presentation/serializablebasedgenericsetup.h"

#include "presentation/propertydescription.h"
#include "settings/setupserializableclass.h"

#include <QMetaClassInfo>

SerializableBasedGenericSetup::SerializableBasedGenericSetup(QWidget *parent)
    : SimpleGenericSetup(parent)
{
}

void SerializableBasedGenericSetup::setSource(QObject *settings_object, const QSize &page_size,
                                              const QStringList &selection, const QStringList &exclusion)
{
    setPageSize(page_size);
    addOptions(settings_object, selection, exclusion);
}

void SerializableBasedGenericSetup::addOptions(QObject *settings_object, const QStringList &selection,
                                               const QStringList &exclusion)
{
    if (!settings_object)
        return;
    // With an object named "radar" that is no SetupSerializableClass, option "gain" gets the
    // button name "ls_st_gain_radar_btn".
    m_prefix = qobject_cast<SetupSerializableClass *>(settings_object) ? QStringLiteral("es") : QStringLiteral("ls");
    m_prefix += QStringLiteral("_st_");
    m_suffix = QLatin1Char('_') + settings_object->objectName() + QStringLiteral("_btn");

    const QMetaObject *meta = settings_object->metaObject();
    int skipped = 0;
    for (int index = 0; index < meta->classInfoCount(); ++index) {
        const QMetaClassInfo entry = meta->classInfo(index);
        const QString name = PropertyDescription::classInfoName(entry);
        int position = index;
        if (!selection.isEmpty()) {
            // With a selection, the row follows the caller's order instead of the order of
            // declaration.
            position = selection.indexOf(name);
            if (position < 0)
                continue;
        }
        if (exclusion.contains(name)) {
            ++skipped;
            continue;
        }
        // Without a selection, subtracting the skipped entries closes the gaps: if B is excluded
        // from A, B, C, then C moves from row 2 to row 1.
        addOption(labelText(entry), buttonObjectName(name), position - skipped);
    }
    resizeOptionArea();
}

QString SerializableBasedGenericSetup::buttonObjectName(const QString &option) const
{
    return m_prefix + option + m_suffix;
}

QString SerializableBasedGenericSetup::labelText(const QMetaClassInfo &entry)
{
    QString label = PropertyDescription::classInfoName(entry);
    for (const QString &piece : PropertyDescription::tokens(PropertyDescription::classInfoValue(entry))) {
        // labelText ends the search and so wins over nameToDisplay wherever it stands; with
        // neither, the entry's own name is the label. Underscores become spaces at the end, so
        // "labelText=Range_scale" gives "Range scale".
        if (piece.contains(QLatin1String("labelText="))) {
            label = piece.mid(piece.lastIndexOf(QLatin1Char('=')) + 1);
            break;
        }
        if (piece.contains(QLatin1String("nameToDisplay=")))
            label = piece.mid(piece.lastIndexOf(QLatin1Char('=')) + 1);
    }
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}
