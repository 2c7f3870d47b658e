#pragma once

#include "screens/systemsetupwidget.h"

#include <QVector>
#include <QWidget>

class DisplayButton;

// The system map of the system setup page: the tiles of all systems on the
// network around the display, with the connection of each to the display.
// The program's one list of system tiles lives here.
class SystemSetupWidgetContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SystemSetupWidgetContainer(QWidget *parent = nullptr);
    ~SystemSetupWidgetContainer() override;

    static QVector<SystemSetupWidget *> getSystemWidgets();
    static SystemSetupWidget *getSelectedSystemWidget();
    static int systemCount();
    static void setConnectionStateAt(int index, ConnectionState state);

    void selectTileAt(int index);
    void addSystem(const QString &type_text, const QString &name, const QString &id_text,
                   const QString &address_text, ConnectionState state);
    void removeSystem(int index);

    DisplayButton *displayTile() const { return m_displayTile; }

signals:
    void systemSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotSystemSelected(SystemSetupWidget *system);

private:
    void layoutTiles();
    void drawConnections(QPainter &painter);
    SystemSetupWidget *createTile(const QString &type_text, const QString &name, const QString &id_text,
                                  const QString &address_text, ConnectionState state);

    DisplayButton *m_displayTile;
};
