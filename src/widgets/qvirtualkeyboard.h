#pragma once

#include "widgets/keyeventinfo.h"

#include <QString>
#include <QWidget>

// The on-screen keyboard; its owners decide what each reported key means.
class QVirtualKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit QVirtualKeyboard(QWidget *parent = nullptr);

    QString currentLayout() const { return m_layout; }
    QString text() const { return m_text; }

signals:
    void keyPressed(KeyEventInfo event_info);

public slots:
    void slotSetText(const QString &text) { m_text = text; }
    void setLayout(const QString &layoutType);

private:
    QString m_layout = QStringLiteral("Alphabetical");
    QString m_text;
};
