#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;

namespace Ui {
class LongPressMenuScreen;
}

// The full-window menu of a runtime value after a long press: the actions the
// value's description offers, and the list of runtime values a button can show.
class LongPressMenuScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LongPressMenuScreen(QWidget *parent = nullptr);
    ~LongPressMenuScreen() override;

    // Builds the options of a longPress description for the named value; does not show the menu.
    void showOptions(const QString &longPress, const QString &name);

    int flashStepMs() const { return m_flashStepMs; }
    void setFlashStepMs(int ms) { m_flashStepMs = ms; }

signals:
    void signalRemoteChange(QString details);
    void informationChanged(QString information);

private slots:
    void optionClicked(QAbstractButton *button);
    void navigationButtonClicked(QAbstractButton *button);
    void okButtonClicked();
    void applyButtonClicked();
    void on_stacked_long_press_currentChanged(int index);
    void on_listWidget_itemSelectionChanged();
    bool eventFilter(QObject *obj, QEvent *event) override;
    void flashFrame();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void layOutOptionButtons();
    void refreshInformationList();

    std::unique_ptr<Ui::LongPressMenuScreen> ui;
    QStringList m_optionTexts;
    QButtonGroup *m_optionGroup = nullptr;
    int m_designListHeight = 0;
    int m_flashCount = 0;
    int m_flashStepMs = 100;
};
