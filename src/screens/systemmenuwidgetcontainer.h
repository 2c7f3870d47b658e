#pragma once

#include "screens/systemsetupwidget.h"

#include <QPoint>
#include <QVector>
#include <QWidget>

class DisplayButton;
class QLabel;
class QScrollArea;

// The system chooser of the setup start page: copies of the map's tiles, the
// paired system over the display tile and the repeaters in a scrolling
// column, with a connector from the display to the shown system.
class SystemMenuWidgetContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SystemMenuWidgetContainer(QWidget *parent = nullptr);
    ~SystemMenuWidgetContainer() override;

    void selectSystemByIndex(int index);
    void reselectPreviousSystem();
    void selectDisplayTile();
    int systemCount() const { return m_tiles.size(); }
    SystemSetupWidget *getSelectedSystem() const { return m_current; }
    // Throws "No system selected!" when no tile is current.
    int getSelectedSystemIndex() const;
    SystemSetupWidget *getSystemAt(int index) const;
    void addSystem(const QString &type_text, const QString &name, const QString &id_text,
                   const QString &address_text, ConnectionState state);
    void removeSystem(int index);

    DisplayButton *displayTile() const { return m_displayTile; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // Where the connector painted last ended, in chooser coordinates.
    QPoint connectorEnd() const { return m_lineEnd; }

signals:
    void systemSelected(QString system_name, int system_index);
    void displaySelected();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotSystemSelected(SystemSetupWidget *system);
    void slotDisplaySelected();

private:
    void createChildren();
    void refresh();
    void rebuildTiles();
    void placeLabelsAndDisplay();
    void layoutTiles();
    void clearTiles();
    void appendTile(SystemSetupWidget *tile);

    QLabel *m_pairedLabel = nullptr;
    QLabel *m_repeatersLabel = nullptr;
    DisplayButton *m_displayTile = nullptr;
    QVector<SystemSetupWidget *> m_tiles;
    SystemSetupWidget *m_current = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QPoint m_lineEnd;
};
