/*
 * Groups thirteen parameter sets under one object and offers each through a read-only Qt property.
 * The sets are created in the constructor and the pointers never change afterwards, which is what
 * CONSTANT promises to QML bindings; changes happen inside a set, not here. A caller picks a set
 * by property name, so there is no lookup by number and no fallback for a range between two steps.
 * The base class reaches this header through esparameterset.h.
 */
#pragma once

#include "instrument/esparameterset.h"

// One parameter set per range, from range 10 to range 6000.
class EsPredefinedParameterSets : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(EsParameterSet *ParametersForRange10 READ getParametersForRange10 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange20 READ getParametersForRange20 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange50 READ getParametersForRange50 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange100 READ getParametersForRange100 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange200 READ getParametersForRange200 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange400 READ getParametersForRange400 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange500 READ getParametersForRange500 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange1000 READ getParametersForRange1000 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange2000 READ getParametersForRange2000 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange3000 READ getParametersForRange3000 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange4000 READ getParametersForRange4000 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange5000 READ getParametersForRange5000 CONSTANT)
    Q_PROPERTY(EsParameterSet *ParametersForRange6000 READ getParametersForRange6000 CONSTANT)

public:
    EsPredefinedParameterSets(QObject *parent, const QString &name);

    // The method is const, yet the object behind the returned pointer is not: callers can edit the
    // set in place. They get the shared object, not a copy, and must not delete it.
    EsParameterSet *getParametersForRange10() const { return m_parametersForRange10; }
    EsParameterSet *getParametersForRange20() const { return m_parametersForRange20; }
    EsParameterSet *getParametersForRange50() const { return m_parametersForRange50; }
    EsParameterSet *getParametersForRange100() const { return m_parametersForRange100; }
    EsParameterSet *getParametersForRange200() const { return m_parametersForRange200; }
    // The steps are uneven, 200 is followed by 400 and then 500, so a range cannot be computed
    // from a position in the list.
    EsParameterSet *getParametersForRange400() const { return m_parametersForRange400; }
    EsParameterSet *getParametersForRange500() const { return m_parametersForRange500; }
    EsParameterSet *getParametersForRange1000() const { return m_parametersForRange1000; }
    EsParameterSet *getParametersForRange2000() const { return m_parametersForRange2000; }
    EsParameterSet *getParametersForRange3000() const { return m_parametersForRange3000; }
    EsParameterSet *getParametersForRange4000() const { return m_parametersForRange4000; }
    EsParameterSet *getParametersForRange5000() const { return m_parametersForRange5000; }
    EsParameterSet *getParametersForRange6000() const { return m_parametersForRange6000; }

private:
    // None of the pointers has an initializer here, so a new range needs an entry in the
    // constructor's list too; without it the getter would return an indeterminate pointer.
    EsParameterSet *m_parametersForRange10;
    EsParameterSet *m_parametersForRange20;
    EsParameterSet *m_parametersForRange50;
    EsParameterSet *m_parametersForRange100;
    EsParameterSet *m_parametersForRange200;
    EsParameterSet *m_parametersForRange400;
    EsParameterSet *m_parametersForRange500;
    EsParameterSet *m_parametersForRange1000;
    EsParameterSet *m_parametersForRange2000;
    EsParameterSet *m_parametersForRange3000;
    EsParameterSet *m_parametersForRange4000;
    EsParameterSet *m_parametersForRange5000;
    EsParameterSet *m_parametersForRange6000;
};
