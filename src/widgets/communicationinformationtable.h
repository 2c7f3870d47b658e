#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class CommunicationInformationTable;
}
class CommunicationForwardingController;
class ESCommunicationInformation;
class QTableWidgetItem;

// The monitor of one port's sentence traffic: headers four to a row or whole
// sentences one to a row, coloured by status, in a fixed ten-row grid that
// scrolls by whole rows. Monitoring runs at the peer only while it is shown.
class CommunicationInformationTable : public QWidget
{
    Q_OBJECT

public:
    explicit CommunicationInformationTable(QWidget *parent = nullptr);
    ~CommunicationInformationTable() override;

    void setSource(CommunicationForwardingController *source);
    CommunicationForwardingController *source() const { return m_source; }

    QStringList channelNames() const { return m_channelNames; }
    QString currentChannelName() const { return m_currentChannelName; }
    bool isPinned() const { return m_pinned; }
    QString pinnedHeader() const { return m_pinnedHeader; }

    static QColor statusColor(int status);

public slots:
    void changeSourceChannel(int ch_number);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void comsInformationReceivedSlot(QList<QString> info_list, QList<int> status_list);
    void changeDisplayedFormat(int displaying_format);
    void changeDisplayedChannel(int ch_number);
    void changeDisplayedDirection(int data_direction);
    void changeCommsInfoOnOff(int coms_info_on);
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
    void on_tableWidget_cellPressed(int row, int column);

private:
    void addEntry(const QString &text, int status);
    void scrollOneRow();
    void clearCells();
    void updateHeaderLabel();
    void changeColumnCount(int columns);
    void unpinSentence();
    QTableWidgetItem *cell(int index) const;

    static constexpr int rows = 10;

    Ui::CommunicationInformationTable *ui;
    QStringList m_channelNames;
    QString m_currentChannelName;
    // Kept beside the name: several channels share the name "N/A".
    int m_currentChannel = 0;
    ESCommunicationInformation *m_settings = nullptr;
    CommunicationForwardingController *m_source = nullptr;
    int m_columns = 4;
    int m_cellCount = 0;
    int m_writeIndex = 0;
    QList<QTableWidgetItem *> m_itemPool;
    bool m_pinned = false;
    QString m_pinnedHeader;
};
