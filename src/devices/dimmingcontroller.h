#pragma once

#include <QObject>
#include <QString>

// Keeps the display backlight level on the driver's raw scale 0 to 255. This
// unit dims through the main window's overlay, so the slots only keep the
// level; applyBrightness writes it to the backlight device.
class DimmingController : public QObject
{
    Q_OBJECT

public:
    explicit DimmingController(QObject *parent = nullptr);

    bool init();
    // Writes the kept level to the backlight device file. Returns whether the
    // whole text was written.
    bool applyBrightness();

    QString backlightPath() const { return m_backlightPath; }
    void setBacklightPath(const QString &path) { m_backlightPath = path; }

public slots:
    int brightness() const { return m_level; }
    void setBrightness(int dimming);
    void increaseBrightness(int delta);
    void increaseBrightness() { increaseBrightness(1); }
    void decreaseBrightness(int delta);
    void decreaseBrightness() { decreaseBrightness(1); }

private:
    int m_level = 0;
    QString m_backlightPath = QStringLiteral("/sys/class/backlight/backlight/brightness");
};
