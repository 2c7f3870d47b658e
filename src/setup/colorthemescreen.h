/*
 * Declares a theme overlay that filters its own and its panel's mouse presses and sizes its list
 * whenever it is shown.
 */
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ColorThemeScreen;
}

// The overlay in which the operator tries out and chooses a theme colour.
class ColorThemeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ColorThemeScreen(QWidget *parent = nullptr);
    ~ColorThemeScreen() override;

    int flashStepMs() const { return m_flashStepMs; }
    void setFlashStepMs(int ms) { m_flashStepMs = ms; }

private slots:
    void on_cancel_btn_2_clicked();
    void on_ok_btn_clicked();

public slots:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void flashFrame();

protected:
    void showEvent(QShowEvent *event) override;

private:

    std::unique_ptr<Ui::ColorThemeScreen> ui;
    // Unscaled height from the form, written once in the constructor; showEvent multiplies it by
    // the current scale.
    int m_designListHeight = 0;
    int m_flashCount = 0;
    int m_flashStepMs = 100;
};
