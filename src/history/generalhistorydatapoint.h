/*
 * Keeps fifteen figures of one record, each held under one name in three places: a class info text
 * that describes it, a Qt property that makes it reachable by that name, and a private field
 * behind a getter and a setter. Code that knows a figure only by its name goes through the
 * property and so ends in the same setter as a direct call. The getters and setters neither check
 * nor link the figures, so a change to one leaves the others as they were. A new figure needs an
 * entry in each of these places.
 */
#pragma once

#include "history/historyserializableclass.h"

// The values of one per-ping record: depths in metres, buffer range, noise,
// signal-to-noise and bottom-detection figures.
class GeneralHistoryDataPoint : public HistorySerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("DepthBlwTransducer", "type=value name=DepthBlwTransducer unit=m measurement=depth isNumeric=true changeable=true")
    Q_CLASSINFO("DepthBlwKeel", "type=value name=DepthBlwKeel unit=m measurement=depth isNumeric=true changeable=true")
    Q_CLASSINFO("DepthBlwSurface", "type=value name=DepthBlwSurface unit=m measurement=depth isNumeric=true changeable=true")
    Q_CLASSINFO("BufferRange", "type=value name=BufferRange unit=m measurement=depth isNumeric=true changeable=true defaultValue=99999999")
    Q_CLASSINFO("CalculatedNoiseLevel", "type=value name=CalculatedNoiseLevel unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("TestNoiseLevel", "type=value name=TestNoiseLevel unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("BestSnr", "type=value name=BestSnr unit=dB measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("BestRms", "type=value name=BestRms unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("BestIndex", "type=value name=BestIndex unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("SnrPowCorrection", "type=value name=SnrPowCorrection unit=dB measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("MinSnr", "type=value name=MinSnr unit=dB measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("NoiseRmsForSnr", "type=value name=NoiseRmsForSnr unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("CalculatedStartingIndex", "type=value name=CalculatedStartingIndex unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("BottomIndex", "type=value name=BottomIndex unit=_ measurement=other isNumeric=true changeable=false")
    Q_CLASSINFO("BottomDetectionWindowWidth", "type=value name=BottomDetectionWindowWidth unit=_ measurement=other isNumeric=true changeable=false")
    Q_PROPERTY(double DepthBlwTransducer READ getDepthBlwTransducer WRITE setDepthBlwTransducer)
    Q_PROPERTY(double DepthBlwKeel READ getDepthBlwKeel WRITE setDepthBlwKeel)
    Q_PROPERTY(double DepthBlwSurface READ getDepthBlwSurface WRITE setDepthBlwSurface)
    Q_PROPERTY(int BufferRange READ getBufferRange WRITE setBufferRange)
    Q_PROPERTY(int CalculatedNoiseLevel READ getCalculatedNoiseLevel WRITE setCalculatedNoiseLevel)
    Q_PROPERTY(int TestNoiseLevel READ getTestNoiseLevel WRITE setTestNoiseLevel)
    Q_PROPERTY(double BestSnr READ getBestSnr WRITE setBestSnr)
    Q_PROPERTY(double BestRms READ getBestRms WRITE setBestRms)
    Q_PROPERTY(int BestIndex READ getBestIndex WRITE setBestIndex)
    Q_PROPERTY(double SnrPowCorrection READ getSnrPowCorrection WRITE setSnrPowCorrection)
    Q_PROPERTY(double MinSnr READ getMinSnr WRITE setMinSnr)
    Q_PROPERTY(double NoiseRmsForSnr READ getNoiseRmsForSnr WRITE setNoiseRmsForSnr)
    Q_PROPERTY(int CalculatedStartingIndex READ getCalculatedStartingIndex WRITE setCalculatedStartingIndex)
    Q_PROPERTY(int BottomIndex READ getBottomIndex WRITE setBottomIndex)
    Q_PROPERTY(int BottomDetectionWindowWidth READ getBottomDetectionWindowWidth WRITE setBottomDetectionWindowWidth)

public:
    // Called without an argument it makes a record with no parent, which then belongs to whoever
    // created it.
    explicit GeneralHistoryDataPoint(QObject *parent = nullptr);
    // The copy is made in this body and not left to the base constructor: the fields below get
    // their initial zeros only after the base part is built, which would wipe out anything written
    // to them earlier. This constructor names no field itself, so what a copy carries rests on
    // copyPropertiesFrom.
    GeneralHistoryDataPoint(const GeneralHistoryDataPoint &other) : HistorySerializableClass(other) { copyPropertiesFrom(other); }

    double getDepthBlwTransducer() const { return m_depthBlwTransducer; }
    // Stored as given, with no range check; negative and NaN depths pass through to the getter.
    void setDepthBlwTransducer(double value) { m_depthBlwTransducer = value; }
    double getDepthBlwKeel() const { return m_depthBlwKeel; }
    void setDepthBlwKeel(double value) { m_depthBlwKeel = value; }
    double getDepthBlwSurface() const { return m_depthBlwSurface; }
    void setDepthBlwSurface(double value) { m_depthBlwSurface = value; }
    int getBufferRange() const { return m_bufferRange; }
    // Through QObject::setProperty a text such as "12" is converted to int first, while "12.5"
    // does not convert and leaves the field as it was.
    void setBufferRange(int value) { m_bufferRange = value; }
    int getCalculatedNoiseLevel() const { return m_calculatedNoiseLevel; }
    void setCalculatedNoiseLevel(int value) { m_calculatedNoiseLevel = value; }
    int getTestNoiseLevel() const { return m_testNoiseLevel; }
    void setTestNoiseLevel(int value) { m_testNoiseLevel = value; }
    double getBestSnr() const { return m_bestSnr; }
    void setBestSnr(double value) { m_bestSnr = value; }
    double getBestRms() const { return m_bestRms; }
    void setBestRms(double value) { m_bestRms = value; }
    int getBestIndex() const { return m_bestIndex; }
    void setBestIndex(int value) { m_bestIndex = value; }
    double getSnrPowCorrection() const { return m_snrPowCorrection; }
    void setSnrPowCorrection(double value) { m_snrPowCorrection = value; }
    double getMinSnr() const { return m_minSnr; }
    void setMinSnr(double value) { m_minSnr = value; }
    double getNoiseRmsForSnr() const { return m_noiseRmsForSnr; }
    void setNoiseRmsForSnr(double value) { m_noiseRmsForSnr = value; }
    int getCalculatedStartingIndex() const { return m_calculatedStartingIndex; }
    void setCalculatedStartingIndex(int value) { m_calculatedStartingIndex = value; }
    int getBottomIndex() const { return m_bottomIndex; }
    void setBottomIndex(int value) { m_bottomIndex = value; }
    int getBottomDetectionWindowWidth() const { return m_bottomDetectionWindowWidth; }
    void setBottomDetectionWindowWidth(int value) { m_bottomDetectionWindowWidth = value; }

private:
    // Defined before any text arrives: the echo scope reads some of them unflagged.
    double m_depthBlwTransducer = 0.0;
    double m_depthBlwKeel = 0.0;
    double m_depthBlwSurface = 0.0;
    // Starts at 0, not at the 99999999 of its class info: Q_CLASSINFO only stores text and sets no
    // field by itself.
    int m_bufferRange = 0;
    int m_calculatedNoiseLevel = 0;
    int m_testNoiseLevel = 0;
    double m_bestSnr = 0.0;
    double m_bestRms = 0.0;
    // A 0 here can be an index that was set to 0 or one not set yet; the field keeps no mark of
    // which.
    int m_bestIndex = 0;
    double m_snrPowCorrection = 0.0;
    double m_minSnr = 0.0;
    double m_noiseRmsForSnr = 0.0;
    int m_calculatedStartingIndex = 0;
    int m_bottomIndex = 0;
    int m_bottomDetectionWindowWidth = 0;
};

// Lets a QVariant carry a whole record by value, which relies on the public default constructor
// and copy constructor above.
Q_DECLARE_METATYPE(GeneralHistoryDataPoint)
