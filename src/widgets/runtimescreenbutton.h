#pragma once

#include "widgets/customcolordefinitions.h"

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QImage;
class QPushButton;

namespace Ui {
class RuntimeScreenButton;
}

// Which control of a runtime button was pressed.
enum ButtonType {
    UpButton = 0,
    DownButton = 1,
    SingleButton = 2
};
Q_DECLARE_METATYPE(ButtonType)


// A runtime value button of the runtime pages: caption on top, value below,
// either one wide press area or a left "up" and a right "down" half.
class RuntimeScreenButton : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeScreenButton(QWidget *parent = nullptr);
    ~RuntimeScreenButton() override;

    // Texts may come from the peer: they are shown escaped, with known
    // abbreviations and unit words in italics.
    void setName(const QString &name);
    void setValue(const QString &value);
    // The texts as last given, before escaping and marking.
    QString name() const { return m_name; }
    QString value() const { return m_value; }

    void setIntegrityOk(bool ok);
    bool isIntegrityOk() const;
    void setArrowsHidden(bool hidden);
    bool areArrowsHidden() const;
    void setDefault(bool isDefault);
    void setTranslucentBackground();

    QPushButton *upButton() const;
    QPushButton *downButton() const;
    QPushButton *singleButton() const;

    // Splits at single spaces and replaces whole parts equal to words[i] by
    // replacements[i], list order; empty parts keep runs of spaces.
    static void replaceWords(QString &text, const QStringList &words, const QStringList &replacements);
    static QString markedName(const QString &name);
    static QString markedValue(const QString &value);

signals:
    void buttonPressed(ButtonType type);
    void buttonReleased();

public slots:
    void reloadUpAndDownArrowIcons(enum_ColorPalette color_enum);
    void reloadUpAndDownArrowIcons(const QColor &colour);

protected:
    Ui::RuntimeScreenButton *ui;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Plain texts shown as they are (escaped, no italics); they still count as the
    // last given name and value.
    void showPlainName(const QString &name);
    void showPlainValue(const QString &value);

private:
    // A value wider than the button's face (1599.9 m, -327.8 ft) is written
    // smaller until it fits clear of the face's frame, never cut; the font
    // given to the value is kept as its full size.
    void fitValue();

    QString m_name;
    QString m_value;
    QFont m_fullValueFont;
    bool m_fittingValue = false;
};
