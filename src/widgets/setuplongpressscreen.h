#pragma once

#include <QResizeEvent>
#include <QStringList>
#include <QWidget>

namespace Ui {
class SetupLongPressScreen;
}

// The list from which the operator picks one value of a list of choices.
// It reports the choice without its unit, a press on Auto, and every closing;
// it changes no setting itself.
class SetupLongPressScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SetupLongPressScreen(QWidget *parent = nullptr);
    ~SetupLongPressScreen() override;

    void setOptions(const QStringList &options, const QString &unit);
    // The title becomes "Select value for " + name + ":".
    void setPropertyName(const QString &name);
    void setTitle(const QString &title);
    void setAutoButtonVisible(bool visible);
    QString title() const { return m_title; }
    QStringList options() const { return m_options; }

public slots:
    // Closes as its Cancel does: nothing is chosen.
    void cancel();

signals:
    void valueChanged(QString value);
    void turnOnAutoFunctions();
    void closed();

public slots:
    void resizeEvent(QResizeEvent *e) override;

private slots:
    void on_cancel_btn_2_clicked();
    void on_ok_btn_clicked();
    void on_listWidget_itemSelectionChanged();
    void on_auto_btn_clicked();

private:
    void fitList();
    void closeList();

    QStringList m_options;
    QString m_unitSuffix;
    QString m_title;
    Ui::SetupLongPressScreen *ui;
};
