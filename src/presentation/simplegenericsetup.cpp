#include "presentation/simplegenericsetup.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

SimpleGenericSetup::SimpleGenericSetup(QWidget *parent)
    : QWidget(parent)
    , m_oddRowStyle(QStringLiteral("background-color:rgb(206, 206, 206); color:rgb(0, 0, 0);"))
    , m_evenRowStyle(QStringLiteral("background-color:rgb(149, 149, 149); color:rgb(0, 0, 0);"))
{
}

void SimpleGenericSetup::setPageSize(const QSize &size)
{
    setBaseSize(size);
    resize(size);
    createOptionArea();
}

void SimpleGenericSetup::createOptionArea()
{
    // A later page size replaces the area with its rows.
    if (m_optionArea) {
        delete m_optionArea;
        m_labels.clear();
        m_buttons.clear();
    }
    m_optionArea = new QScrollArea(this);
    m_optionArea->setBaseSize(baseSize());
    m_optionArea->resize(baseSize());
    m_optionArea->setWidgetResizable(false);
    m_optionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_optionArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_optionArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_optionArea->setWidget(new QWidget(m_optionArea));
}

void SimpleGenericSetup::addOption(const QString &label_text, const QString &button_object_name, int row)
{
    if (!m_optionArea)
        createOptionArea();
    QWidget *inner = m_optionArea->widget();

    auto *label = new QLabel(label_text, inner);
    m_labels.append(label);
    label->setScaledContents(false);
    QFont labelFont = label->font();
    labelFont.setPointSize(m_labelFontSize);
    label->setFont(labelFont);
    label->setIndent(m_labelIndent);
    label->setBaseSize(m_rowWidth, m_rowHeight);
    label->setGeometry(0, row * m_rowHeight, m_rowWidth, m_rowHeight);
    label->setStyleSheet(row % 2 != 0 ? m_oddRowStyle : m_evenRowStyle);

    auto *button = new QPushButton(inner);
    m_buttons.append(button);
    QFont buttonFont = button->font();
    buttonFont.setPointSize(m_buttonFontSize);
    button->setFont(buttonFont);
    button->setBaseSize(m_buttonWidth, m_buttonHeight);
    button->setGeometry(m_buttonLeft, label->y() + m_buttonTop, m_buttonWidth, m_buttonHeight);
    button->setObjectName(button_object_name);
}

QSize SimpleGenericSetup::optionAreaSize(int rows) const
{
    const int height = rows * m_rowHeight;
    const bool needsScrollBar = m_optionArea && m_optionArea->baseSize().height() < height;
    return QSize(needsScrollBar ? m_rowWidth - 16 : m_rowWidth, height);
}

void SimpleGenericSetup::resizeOptionArea()
{
    if (!m_optionArea)
        createOptionArea();
    QWidget *inner = m_optionArea->widget();
    inner->setBaseSize(optionAreaSize(m_labels.size()));
    inner->resize(inner->baseSize());
}

void SimpleGenericSetup::setOptionsEnabled(const QStringList &options, bool enabled)
{
    QWidget *inner = m_optionArea ? m_optionArea->widget() : nullptr;
    for (const QString &option : options) {
        QPushButton *button = inner ? inner->findChild<QPushButton *>(buttonObjectName(option)) : nullptr;
        if (!button) {
            qDebug().noquote() << QStringLiteral("SimpleGenericSetup::setOptionsEnabled(): Option does not exist: ")
                                      + option;
            continue;
        }
        button->setEnabled(enabled);
    }
}
