#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "settings/unconfirmedchanges.h"

#include <functional>
#include <memory>
#include <optional>

class Validator;

// What screens need of one setting or runtime value: its names, units and unit
// conversion, validator, long-press choices and alternative text, built from
// the property's description and following the property's notify signal.
// Bad descriptions throw a C string from the constructor.
class PropertyInfo : public QObject
{
    Q_OBJECT

public:
    // While it lives, what property infos write is the operator's own change
    // on the screens: a setting shared with the junction box is refused while
    // the box cannot hear it, and followed until the box confirms it.
    class OperatorWrite
    {
    public:
        OperatorWrite() { ++s_depth; }
        ~OperatorWrite() { --s_depth; }
        OperatorWrite(const OperatorWrite &) = delete;
        OperatorWrite &operator=(const OperatorWrite &) = delete;
        static bool isUnderWay() { return s_depth > 0; }

    private:
        static thread_local int s_depth;
    };

    // Answers the unit text of choice `index` of the unit setting `scalesName`
    // ("ScalesSpeed", "ScalesDepth"); empty when it cannot tell.
    using UnitLookup = std::function<QString(const QString &scalesName, int index)>;

    PropertyInfo(const QString &description, QObject *source);
    ~PropertyInfo() override;

    static void setUnitLookup(UnitLookup lookup);

    QString name() const { return m_name; }
    QString displayedName() const;
    QString displayedNameWithoutAutoMark() const;
    QString nameSuffix() const { return m_nameSuffix; }
    void setNameSuffix(const QString &suffix);

    Validator *validator() const { return m_validator.get(); }

    QString alternativeText() const { return m_alternativeText; }
    void setAlternativeText(const QString &text);
    void showAlternativeText(bool shown);
    bool isAlternativeTextShown() const { return m_alternativeTextShown; }

    bool hasAutoMode() const { return m_autoModeCapable; }
    bool isAutoModeActive() const { return m_autoModeActive; }

    QString unit() const { return m_unit; }
    QString displayedUnit() const { return m_displayedUnit; }
    void setDisplayedUnit(const QString &unit) { m_displayedUnit = unit; }
    QString measurement() const { return m_measurement; }
    QString changeable() const { return m_changeable; }

    bool isSourcePropertyValid() const;
    bool isSourcePropertyValidAndEnabled() const;

    bool integrity() const { return m_integrity; }
    void setIntegrity(bool integrity);
    bool isValueOk() const { return m_valueOk; }
    void setValueOk(bool ok);

    int numberOfDecimals() const { return m_numberOfDecimals; }
    void setNumberOfDecimals(int decimals) { m_numberOfDecimals = decimals; }
    void setNoDecimalsFrom100(bool on) { m_noDecimalsFrom100 = on; }
    static int defaultNumberOfDecimals() { return s_defaultNumberOfDecimals; }
    static void setDefaultNumberOfDecimals(uint decimals);
    static void setNoDecimalsFrom100ForAll(bool on) { s_noDecimalsFrom100ForAll = on; }

    virtual QString text() const = 0;
    virtual QString writeValue(QVariant value);
    virtual QString longPressDescription() const { return m_longPress; }
    virtual QObject *sourceObject() const { return m_sourceObject; }
    virtual void setSourceObject(QObject *source) { m_sourceObject = source; }
    virtual void updateGUI() = 0;

    int decimalsFor(double value) const;
    QString toDisplayedUnit(const QString &value) const;
    QString toStoredUnit(const QString &value) const;

signals:
    void valueChanged(QString value);
    void textChanged(QString text);
    void displayedNameChanged(QString name);
    void integrityChanged(bool integrity);
    void valueOkChanged(bool ok);

protected slots:
    virtual void readValueFromSourceProperty(QVariant variant) = 0;
    void readFromProperty(int value);
    void readFromProperty(uint value);
    void readFromProperty(QString value);
    void readFromProperty(double value);
    void changeSpeedUnit(int index);
    void changeDepthUnit(int index);
    void changeDistanceUnit(int index);
    void autoModeChanged(int auto_mode);

protected:
    // textChanged carries the whole shown text; it is built only for listeners.
    bool isTextChangedConnected() const;
    void emitValueAndText(const QString &value);
    // Start values of the two runtime flags, set without announcing them.
    void initRuntimeFlags(bool integrity, bool valueOk);
    // Under an OperatorWrite, whether the operator's change of this setting
    // to the shown value and unit may be written now; if so `change` follows
    // it, named in the crew's words ("Range Fwd 150 m"). A refusal is said
    // and the source's value taken again.
    bool operatorMayWrite(const QString &shownValue, std::optional<UnconfirmedChanges::OperatorChange> &change);
    bool lastValidity = false;

private:
    void parse(const QString &description);
    void buildValidator(const QString &text);
    void bindToSourceProperty();
    void followUnitSetting(const QString &scalesName, int index);
    QString convert(const QString &value, const QString &from, const QString &to) const;

    QString m_name;
    QString m_nameToDisplay;
    QString m_nameSuffix;
    QString m_longPress;
    QString m_unit;
    QString m_displayedUnit;
    QString m_measurement = QStringLiteral("other");
    QString m_changeable = QStringLiteral("false");
    QObject *m_sourceObject = nullptr;
    QString m_alternativeText;
    bool m_alternativeTextShown = false;
    bool m_autoModeCapable = false;
    bool m_autoModeActive = false;
    QString m_autoModeMark = QStringLiteral("(A)");
    std::unique_ptr<Validator> m_validator;
    bool m_integrity = true;
    bool m_valueOk = true;
    int m_numberOfDecimals = -1;
    bool m_noDecimalsFrom100 = false;

    static int s_defaultNumberOfDecimals;
    static bool s_noDecimalsFrom100ForAll;
};
