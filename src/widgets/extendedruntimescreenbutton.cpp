/*
 * Ties a runtime button to one property: its name and value can follow the property's signals, and
 * its inner buttons are registered with the property where the type calls for it.
 * setPropertyInfo() undoes the former tie through detach() before it makes the new one. Apart from
 * that, resizeToSize() scales the inner widgets from the look each had when first met.
 */
#include "widgets/extendedruntimescreenbutton.h"

#include "ui_runtimescreenbutton.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/propertyinfo.h"
#include "presentation/setuppropertyinfo.h"

#include <algorithm>

namespace {

// Null for a null info, another type or an enum that is not bidirectional, so callers need one
// test only.
EnumPropertyInfo *bidirectionalEnum(PropertyInfo *info)
{
    auto *enumInfo = qobject_cast<EnumPropertyInfo *>(info);
    return enumInfo && enumInfo->isBidirectional() ? enumInfo : nullptr;
}

} // namespace

ExtendedRuntimeScreenButton::ExtendedRuntimeScreenButton(const QSize &size, QWidget *parent)
    : RuntimeScreenButton(parent)
{
    // The form's size of single_btn is the measure for the factors in resizeToSize(), so it must
    // be set before that call.
    setBaseSize(ui->single_btn->size());
    resizeToSize(size);
}

// Takes the same branches as setPropertyInfo(), which matches as long as isBidirectional() still
// answers as it did then. m_propertyInfo itself is left for the caller to replace.
void ExtendedRuntimeScreenButton::detach()
{
    PropertyInfo *old = m_propertyInfo;
    if (!old)
        return;
    disconnect(old, &PropertyInfo::displayedNameChanged, this, &ExtendedRuntimeScreenButton::followName);
    disconnect(old, &PropertyInfo::textChanged, this, &ExtendedRuntimeScreenButton::followValue);
    if (EnumPropertyInfo *enumInfo = bidirectionalEnum(old)) {
        enumInfo->removeButton(ui->up_btn);
        enumInfo->removeReverseButton(ui->down_btn);
    } else if (auto *setupInfo = qobject_cast<SetupPropertyInfo *>(old)) {
        setupInfo->removeButton(ui->single_btn);
    }
}

void ExtendedRuntimeScreenButton::setPropertyInfo(PropertyInfo *info, bool followName, bool followValue)
{
    // Must come before the new pointer is stored, since detach() finds the old property through
    // it. A null info thus only unties, and the labels keep their last text.
    detach();
    m_propertyInfo = info;
    if (!info)
        return;

    if (EnumPropertyInfo *enumInfo = bidirectionalEnum(info)) {
        enumInfo->addButton(ui->up_btn, false);
        enumInfo->addReverseButton(ui->down_btn);
    } else if (auto *setupInfo = qobject_cast<SetupPropertyInfo *>(info)) {
        setupInfo->addButton(ui->single_btn, false);
    }

    // Shown escaped but without the italic marking of setName and setValue.
    if (followName) {
        showPlainName(info->displayedName());
        connect(info, &PropertyInfo::displayedNameChanged, this, &ExtendedRuntimeScreenButton::followName,
                Qt::UniqueConnection);
    }
    if (followValue) {
        showPlainValue(info->text());
        connect(info, &PropertyInfo::textChanged, this, &ExtendedRuntimeScreenButton::followValue,
                Qt::UniqueConnection);
    }
}

void ExtendedRuntimeScreenButton::freezeValue(bool freeze)
{
    PropertyInfo *info = m_propertyInfo;
    if (!info)
        return;
    if (freeze) {
        disconnect(info, &PropertyInfo::textChanged, this, &ExtendedRuntimeScreenButton::followValue);
        return;
    }
    // Changes during the freeze were not shown, so the current text is fetched first. The value
    // follows from here on even if setPropertyInfo() was told not to follow it; the unique
    // connection keeps a repeated call from connecting twice.
    showPlainValue(info->text());
    connect(info, &PropertyInfo::textChanged, this, &ExtendedRuntimeScreenButton::followValue, Qt::UniqueConnection);
}

void ExtendedRuntimeScreenButton::followName(const QString &name)
{
    showPlainName(name);
}

void ExtendedRuntimeScreenButton::followValue(const QString &text)
{
    showPlainValue(text);
}

QFont ExtendedRuntimeScreenButton::nameFont() const
{
    return ui->text_label->font();
}

QFont ExtendedRuntimeScreenButton::valueFont() const
{
    return ui->value_label->font();
}

void ExtendedRuntimeScreenButton::setNameFont(const QFont &font)
{
    ui->text_label->setFont(font);
}

void ExtendedRuntimeScreenButton::setValueFont(const QFont &font)
{
    ui->value_label->setFont(font);
}

// With a base of 200 x 100, a size of 300 x 120 gives factors 1.5 and 1.2: a child 100 wide
// becomes 150, and its 12 point font, using the smaller factor, becomes 14.
void ExtendedRuntimeScreenButton::resizeToSize(const QSize &size)
{
    const QSize base = baseSize();
    if ((size.width() == 0 && size.height() == 0) || base.width() <= 0 || base.height() <= 0)
        return;
    const float sx = float(size.width()) / float(base.width());
    const float sy = float(size.height()) / float(base.height());
    const float fontFactor = std::min(sx, sy);

    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        // The look is recorded once per child, before its first scaling, so repeated calls start
        // from the same numbers.
        auto it = std::find_if(m_design.begin(), m_design.end(),
                               [child](const DesignLook &look) { return look.widget == child; });
        if (it == m_design.end())
            it = m_design.insert(m_design.end(), {child, child->geometry(), child->font().pointSize()});
        const QRect design = it->geometry;
        const QRect scaled(int(design.x() * sx), int(design.y() * sy), int(design.width() * sx),
                           int(design.height() * sy));
        const int points = int(it->pointSize * fontFactor);
        // pointSize() is -1 for a font set in pixels; such a font stays as it is, as does one that
        // would shrink to 0.
        if (it->pointSize > 0 && points > 0) {
            QFont font = child->font();
            font.setPointSize(points);
            child->setFont(font);
        }
        child->setGeometry(scaled);
        // CustomLayout::rescaleChildren() multiplies the base size, so a child it has already
        // collected keeps this new size as its design size.
        child->setBaseSize(scaled.size());
    }
}
