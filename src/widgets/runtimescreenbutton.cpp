/*
 * Shows a name and a value over push buttons: one whole button, or an up and a down half with
 * arrows. Text comes in raw, is escaped, may have known words set in italics and goes to its label
 * as rich text. A new value, an outside font, a resize or a show leads to fitValue(), which
 * shrinks the value's font towards the width of the button's frame. Presses leave as buttonPressed
 * with the button's kind.
 */
#include "widgets/runtimescreenbutton.h"

#include "ui_runtimescreenbutton.h"

#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/tintedpixmap.h"

#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QVector>

namespace {

const QStringList &captionWords()
{
    // Compared as whole words and with their case: "Speed" is set in italics, "speed" is not.
    static const QStringList words = {
        QStringLiteral("DPTH"),  QStringLiteral("Fwd"),     QStringLiteral("Aft"),       QStringLiteral("Strb"),
        QStringLiteral("Port"),  QStringLiteral("Alarm"),   QStringLiteral("Auto"),      QStringLiteral("Frequency"),
        QStringLiteral("Gain"),  QStringLiteral("Power"),   QStringLiteral("GPS"),       QStringLiteral("Heading"),
        QStringLiteral("Range"), QStringLiteral("ROT"),     QStringLiteral("Speed"),     QStringLiteral("SOG"),
        QStringLiteral("STW"),   QString::fromUtf8("°/min")};
    return words;
}

const QStringList &valueWords()
{
    static const QStringList words = {QStringLiteral("min"), QStringLiteral("ft"),  QStringLiteral("fm"),
                                      QStringLiteral("m"),   QStringLiteral("hr"),  QStringLiteral("kHz"),
                                      QString::fromUtf8("°"), QStringLiteral("ON"), QStringLiteral("off")};
    return words;
}

// Keeps the order of the words, as replaceWords() pairs the two lists by index.
QStringList italicTwin(const QStringList &words)
{
    QStringList twin;
    twin.reserve(words.size());
    for (const QString &word : words)
        twin.append(QStringLiteral("<i>") + word + QStringLiteral("</i>"));
    return twin;
}

const QStringList &italicCaptionWords()
{
    static const QStringList twin = italicTwin(captionWords());
    return twin;
}

const QStringList &italicValueWords()
{
    static const QStringList twin = italicTwin(valueWords());
    return twin;
}

// Rich text would fold a line break into a blank.
QString keepLineBreaks(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The smallest a value is written to fit its button.
constexpr int minimumValuePixels = 8;
// Pixels a value keeps clear of the button's frame on either side: letters
// that run up to the frame read as run into it.
constexpr int valueClearance = 3;

// A style sheet rule that selects on a dynamic property is not applied again when the property
// changes; taking the style off and putting it on does that.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

RuntimeScreenButton::RuntimeScreenButton(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RuntimeScreenButton)
{
    qRegisterMetaType<ButtonType>("ButtonType");
    ui->setupUi(this);
    ui->arrow_up->raise();
    ui->arrow_down->raise();
    ui->down_btn->raise();
    ui->up_btn->raise();
    ui->single_btn->raise();
    ui->text_label->raise();
    ui->value_label->raise();

    // Runs before the value's font is read and the filter installed, so a font set by this
    // repolish counts as the full size.
    setIntegrityOk(true);
    // The arrows and the value lie over the buttons: a press on them must reach the button
    // beneath.
    ui->arrow_down->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->arrow_up->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->value_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fullValueFont = ui->value_label->font();
    ui->value_label->installEventFilter(this);
    ThemeColorSingleton::follow(this, [this](const QColor &colour) { reloadUpAndDownArrowIcons(colour); });

    // Sent as the button goes down, not on the click; the release that follows does not say which
    // button it was.
    connect(ui->down_btn, &QPushButton::pressed, this, [this]() { emit buttonPressed(DownButton); });
    connect(ui->up_btn, &QPushButton::pressed, this, [this]() { emit buttonPressed(UpButton); });
    connect(ui->single_btn, &QPushButton::pressed, this, [this]() { emit buttonPressed(SingleButton); });
    for (QPushButton *button : {ui->down_btn, ui->up_btn, ui->single_btn})
        connect(button, &QPushButton::released, this, &RuntimeScreenButton::buttonReleased);
}

RuntimeScreenButton::~RuntimeScreenButton()
{
    delete ui;
}

// Changes the text in place, one pair of words after another. Only blanks separate words: in "12
// ft" the unit is found, in "12ft" or next to a line break it is not. The surplus of a longer list
// is ignored.
void RuntimeScreenButton::replaceWords(QString &text, const QStringList &words, const QStringList &replacements)
{
    const int count = std::min(words.size(), replacements.size());
    for (int i = 0; i < count; ++i) {
        QStringList parts = text.split(QLatin1Char(' '));
        for (QString &part : parts) {
            if (part == words.at(i))
                part = replacements.at(i);
        }
        text = parts.join(QLatin1Char(' '));
    }
}

QString RuntimeScreenButton::markedName(const QString &name)
{
    // Escaped before the tags go in; the other way round the tags themselves would show as text.
    QString text = name.toHtmlEscaped();
    replaceWords(text, captionWords(), italicCaptionWords());
    return keepLineBreaks(text);
}

QString RuntimeScreenButton::markedValue(const QString &value)
{
    QString text = value.toHtmlEscaped();
    replaceWords(text, valueWords(), italicValueWords());
    return keepLineBreaks(text);
}

void RuntimeScreenButton::setName(const QString &name)
{
    m_name = name;
    ui->text_label->setText(markedName(name));
}

void RuntimeScreenButton::setValue(const QString &value)
{
    m_value = value;
    // Set before the fitting, which measures the label's text.
    ui->value_label->setText(markedValue(value));
    fitValue();
}

void RuntimeScreenButton::showPlainName(const QString &name)
{
    m_name = name;
    ui->text_label->setText(keepLineBreaks(name.toHtmlEscaped()));
}

void RuntimeScreenButton::showPlainValue(const QString &value)
{
    m_value = value;
    ui->value_label->setText(keepLineBreaks(value.toHtmlEscaped()));
    fitValue();
}

bool RuntimeScreenButton::eventFilter(QObject *watched, QEvent *event)
{
    // fitValue() sets the label's font itself; without the flag that FontChange would make the
    // shrunk font the full size, and the value could not grow back.
    if (watched == ui->value_label && !m_fittingValue) {
        // A font from outside (the screen scaling, a scope button's layout)
        // is the value's full size from now on.
        if (event->type() == QEvent::FontChange) {
            m_fullValueFont = ui->value_label->font();
            fitValue();
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            fitValue();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Starts from the full font each time, not from the one shown, so a shorter value gets its size
// back. The size goes down a pixel at a time until the text fits or minimumValuePixels is reached;
// a text still too wide then stays so.
void RuntimeScreenButton::fitValue()
{
    QLabel *label = ui->value_label;
    // A hidden button's size is not yet the one it will be shown at: it is
    // fitted when it shows.
    if (!label->isVisible())
        return;
    // Within the frame of the face it is written on.
    QPushButton *face = ui->single_btn;
    QStyleOptionButton option;
    option.initFrom(face);
    // Moved into the label's coordinates, which holds as long as button and label share a parent.
    const QRect inside = face->style()->subElementRect(QStyle::SE_PushButtonContents, &option, face)
                             .translated(face->pos() - label->pos());
    const QRect own = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
    // The overlap of label and frame, plus 1 because right() is the last pixel inside. With own
    // from 0 to 99 and inside from 5 to 94 it is 94 - 5 + 1 - 6 = 84 pixels.
    const int room = qMin(own.right(), inside.right()) - qMax(own.left(), inside.left()) + 1 - 2 * valueClearance;
    QFont font = m_fullValueFont;
    QTextDocument shown;
    shown.setDocumentMargin(0);
    shown.setDefaultFont(font);
    // Measured as rich text, as the label draws it: tags take no room and italics count at their
    // own width.
    shown.setHtml(label->text());
    // The size in use, also where the font was given in points and its own pixelSize() is -1.
    int pixels = QFontInfo(font).pixelSize();
    while (room > 0 && shown.idealWidth() > room && pixels > minimumValuePixels) {
        font.setPixelSize(--pixels);
        shown.setDefaultFont(font);
    }
    if (font == label->font())
        return;
    m_fittingValue = true;
    label->setFont(font);
    m_fittingValue = false;
}

void RuntimeScreenButton::setIntegrityOk(bool ok)
{
    for (QWidget *widget : {static_cast<QWidget *>(ui->single_btn), static_cast<QWidget *>(ui->value_label),
                            static_cast<QWidget *>(ui->text_label)}) {
        widget->setProperty("integrityOk", ok);
        repolish(widget);
    }
}

bool RuntimeScreenButton::isIntegrityOk() const
{
    // The three widgets are set together, so one answers for them.
    return ui->value_label->property("integrityOk").toBool();
}

void RuntimeScreenButton::setArrowsHidden(bool hidden)
{
    if (hidden) {
        ui->arrow_down->hide();
        ui->arrow_up->hide();
        ui->up_btn->hide();
        ui->down_btn->hide();
        ui->single_btn->show();
        ui->single_btn->raise();
        ui->value_label->show();
        // Raised after the button, which would otherwise cover it.
        ui->value_label->raise();
        return;
    }
    // single_btn is not hidden here; it ends up beneath the raised halves.
    for (QWidget *widget : {static_cast<QWidget *>(ui->up_btn), static_cast<QWidget *>(ui->down_btn),
                            static_cast<QWidget *>(ui->arrow_down), static_cast<QWidget *>(ui->arrow_up)})
        widget->show();
    // The arrows come after the halves in the list, so they end up on top of them.
    for (QWidget *widget : {static_cast<QWidget *>(ui->up_btn), static_cast<QWidget *>(ui->down_btn),
                            static_cast<QWidget *>(ui->arrow_down), static_cast<QWidget *>(ui->arrow_up)})
        widget->raise();
    // The value stands over the halves' frames: a figure on the line between
    // them ("2") is drawn whole, never with its last columns under the line.
    ui->value_label->raise();
}

bool RuntimeScreenButton::areArrowsHidden() const
{
    // isHidden() tells whether the arrow itself was hidden; isVisible() would also be false while
    // the whole widget is not yet shown.
    return ui->arrow_up->isHidden();
}

void RuntimeScreenButton::setDefault(bool isDefault)
{
    ui->single_btn->setDefault(isDefault);
    ui->down_btn->setDefault(isDefault);
    ui->up_btn->setDefault(isDefault);
}

void RuntimeScreenButton::setTranslucentBackground()
{
    // Replaces the whole style sheet the label had of its own.
    ui->text_label->setStyleSheet(QStringLiteral("border:transparent; background-color: ")
                                  + CustomColorDefinitions::getTextPlateRgbaString() + QLatin1Char(';'));
}

QPushButton *RuntimeScreenButton::upButton() const
{
    return ui->up_btn;
}

QPushButton *RuntimeScreenButton::downButton() const
{
    return ui->down_btn;
}

QPushButton *RuntimeScreenButton::singleButton() const
{
    return ui->single_btn;
}

void RuntimeScreenButton::reloadUpAndDownArrowIcons(enum_ColorPalette color_enum)
{
    reloadUpAndDownArrowIcons(CustomColorDefinitions::getColor(color_enum));
}

void RuntimeScreenButton::reloadUpAndDownArrowIcons(const QColor &colour)
{
    // Starts from the resource images, not from the pixmaps shown, so an earlier colour leaves no
    // trace.
    ui->arrow_down->setPixmap(tintedAlphaPixmap(QImage(QStringLiteral(":/Resources/arrow_down")), colour));
    ui->arrow_up->setPixmap(tintedAlphaPixmap(QImage(QStringLiteral(":/Resources/arrow_up")), colour));
}
