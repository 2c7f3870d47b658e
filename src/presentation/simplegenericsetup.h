#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

// A generated setup page: a scrollable column of rows, each a label on a grey
// band with a push button at its right. The buttons are named so that the
// setup screens bind them to settings like the buttons of their forms.
class SimpleGenericSetup : public QWidget
{
    Q_OBJECT

public:
    explicit SimpleGenericSetup(QWidget *parent = nullptr);

    void setPageSize(const QSize &size);
    void addOption(const QString &label_text, const QString &button_object_name, int row);
    void resizeOptionArea();
    QSize optionAreaSize(int rows) const;
    void setOptionsEnabled(const QStringList &options, bool enabled);
    int optionCount() const { return m_buttons.size(); }

    QScrollArea *optionArea() const { return m_optionArea; }
    QList<QLabel *> labels() const { return m_labels; }
    QList<QPushButton *> buttons() const { return m_buttons; }

    virtual QString buttonObjectName(const QString &option) const = 0;

protected:
    void createOptionArea();

private:
    const int m_rowWidth = 291;
    const int m_rowHeight = 64;
    const int m_buttonWidth = 100;
    const int m_buttonHeight = 40;
    const int m_buttonLeft = 165;
    const int m_buttonTop = 11;
    const int m_labelFontSize = 14;
    const int m_buttonFontSize = 11;
    const int m_labelIndent = 10;
    const QString m_oddRowStyle;
    const QString m_evenRowStyle;
    QScrollArea *m_optionArea = nullptr;
    QList<QLabel *> m_labels;
    QList<QPushButton *> m_buttons;
};
