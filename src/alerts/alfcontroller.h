#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class AlertsController;
class ESTH35Setup;
class QTimer;
class SingleAlertTypeController;
struct AcnCommandData;

// Reports the unit's alerts as ALF field parts on every change, ALC every
// 30 s and ARC for each refused ACN command, and carries out ACN commands.
// Every emitted text starts at the comma after the address field.
class AlfController : public QObject
{
    Q_OBJECT

public:
    AlfController(AlertsController *alerts_controller, QObject *parent = nullptr);
    ~AlfController() override;

    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }

    // The UTC and its validity for the time fields; the application clock
    // unless a test fixes them.
    void setTimeSource(std::function<QDateTime()> utc, std::function<bool()> utc_valid);
    // Section whose standby mode empties the ALC list; the data root's when
    // none is set.
    void setTH35Setup(ESTH35Setup *setup) { th35Setup = setup; }
    QTimer *getAlcTimer() const { return alcTimer; }
    const AcnCommandData &getAcnCommand() const { return *acnCommand; }

signals:
    void alfSentenceContents(QString alf_contents);
    void alcSentenceContents(QString alc_contents);
    void arcSentenceContents(QString arc_contents);

public slots:
    void createAlfMessage(int alert_identifier, int instance_number);
    void createAlcMessage();
    void createArcMessage(int alert_identifier, int instance_number, QString command);
    void handleAcm(QString msg_body, QString source);
    void handleAcm();

private:
    QString timeField() const;
    QString firstAlfBody(SingleAlertTypeController *type);
    QString secondAlfBody(SingleAlertTypeController *type) const;
    bool isInStandby() const;
    bool isTrustedSource(const QString &source) const;
    void executeFor(SingleAlertTypeController *type);

    bool enabled = false;
    AlertsController *alertsController;
    QTimer *alcTimer = nullptr;
    AcnCommandData *acnCommand = nullptr;
    int alfSequence = 0;
    int alcSequence = 0;
    bool secondAlfSentencePending = false;
    std::function<QDateTime()> currentUtc;
    std::function<bool()> isUtcValid;
    ESTH35Setup *th35Setup = nullptr;
};
