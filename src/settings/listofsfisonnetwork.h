#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class CU_R550_Setup;
class ESTH35Setup;
class SystemInformation;

// The SFIs that matter to this unit: those seen on the network, those it is
// connected and paired to, and the source SFIs it puts on what it sends.
// Comparisons are exact and case-sensitive.
class ListOfSfisOnNetwork : public QObject
{
    Q_OBJECT

public:
    static constexpr int OwnNetworkDisconnectDelayMs = 10000;

    // The one list, over the data root's settings and the program's identity.
    static ListOfSfisOnNetwork *getInstance();

    // display: the display settings ("DisplaySetup"); jb_setup: the junction-box
    // settings ("TH35Setup"). The identity decides the rules.
    ListOfSfisOnNetwork(CU_R550_Setup *display, ESTH35Setup *jb_setup,
                        const SystemInformation *identity, QObject *parent = nullptr);

    void initialize();

    bool isPaired() const { return pairedFlag; }
    const QStringList &sfisOnNetwork() const { return sfisOnNetworkList; }
    const QStringList &connectedSfis() const { return connectedSfisList; }
    // Empty when nothing is connected.
    const QString &firstConnectedSfi() const;
    const QStringList &pairedSfis() const { return pairedSfisList; }
    const QString &localSfi() const { return localSfiText; }
    const QString &pairedSourceSfi() const { return pairedSourceSfiText; }
    const QString &sourceSfi() const { return sourceSfiText; }

    QTimer *getOwnNetworkDisconnectTimer() { return &ownNetworkDisconnectTimer; }

signals:
    void commsToDisplayStateChanged(bool comms_ok);
    void newDisplayConnected(QString sfi);

public slots:
    void addSfi(QString sfi);
    void removeSfi(QString sfi);
    void deviceOnNetworkChangedLocalSfi(QString new_sfi, QString old_sfi);
    void connectSfi(QString sfi);
    void disconnectSfi(QString sfi);

private slots:
    void externalLocalSfiChanged(QString local_sfi);

private:
    bool ownNetworkJb() const;

    const SystemInformation *identity;
    bool pairedFlag = false;
    QString localSfiText = QStringLiteral("ERROR");
    QString displayDefaultSfi = QStringLiteral("XX9998");
    QString jbDefaultSfi = QStringLiteral("VL9998");
    QStringList sfisOnNetworkList;
    QStringList connectedSfisList;
    QStringList pairedSfisList;
    QString pairedSourceSfiText;
    QString sourceSfiText;
    QTimer ownNetworkDisconnectTimer;
};
