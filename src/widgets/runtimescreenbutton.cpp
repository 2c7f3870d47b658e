#include "widgets/runtimescreenbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

RuntimeScreenButton::RuntimeScreenButton(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<ButtonType>("ButtonType");
    m_up = new QPushButton(this);
    m_up->setObjectName(QStringLiteral("up_btn"));
    m_down = new QPushButton(this);
    m_down->setObjectName(QStringLiteral("down_btn"));
    m_single = new QPushButton(this);
    m_single->setObjectName(QStringLiteral("single_btn"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("name_label"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("value_label"));
    m_value->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_up, 0, 1);
    layout->addWidget(m_down, 1, 1);
    layout->addWidget(m_single, 0, 0, 2, 2);
    layout->addWidget(m_name, 0, 0);
    layout->addWidget(m_value, 1, 0);

    const QList<QPair<QPushButton *, ButtonType>> controls = {
        {m_up, UpButton}, {m_down, DownButton}, {m_single, SingleButton}};
    for (const auto &control : controls) {
        const ButtonType type = control.second;
        connect(control.first, &QPushButton::pressed, this, [this, type]() { emit buttonPressed(type); });
        connect(control.first, &QPushButton::released, this, &RuntimeScreenButton::buttonReleased);
    }
    setArrowsHidden(true);
}

void RuntimeScreenButton::setArrowsHidden(bool hidden)
{
    m_arrowsHidden = hidden;
    m_up->setVisible(!hidden);
    m_down->setVisible(!hidden);
    m_single->setVisible(hidden);
    m_name->raise();
    m_value->raise();
}

void RuntimeScreenButton::setValue(const QString &value)
{
    m_value->setText(value);
}

QString RuntimeScreenButton::value() const
{
    return m_value->text();
}

void RuntimeScreenButton::setName(const QString &name)
{
    m_name->setText(name);
}

QString RuntimeScreenButton::name() const
{
    return m_name->text();
}

void RuntimeScreenButton::setIntegrityOk(bool ok)
{
    m_integrityOk = ok;
    const QString style = ok ? QString() : QStringLiteral("color: red;");
    m_name->setStyleSheet(style);
    m_value->setStyleSheet(style);
}
