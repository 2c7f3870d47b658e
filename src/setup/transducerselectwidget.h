#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class TransducerSelectWidget;
}
class EnumPropertyInfo;
class QAbstractButton;
class QTimer;

// The vessel plan with one button per mounting position; a button carries the
// label of the transducer fitted there. In move mode the operator moves a label
// by selecting it and clicking its new place, which writes the Position setting.
class TransducerSelectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TransducerSelectWidget(QWidget *parent = nullptr);
    ~TransducerSelectWidget() override;

    void setMoveMode(bool moveMode);
    bool isMoveMode() const { return m_moveMode; }

    QTimer *selectionTimer() const { return m_selectionTimer; }
    int selectionMs() const { return m_selectionMs; }
    void setSelectionMs(int ms) { m_selectionMs = ms; }
    // Folder of the vessel pictures, "images" beside the program by default.
    QString imagesDir() const { return m_imagesDir; }
    void setImagesDir(const QString &dir);

signals:
    void selectedConnector(QString connector);
    void selectedTransducer(QString connector, QString position);

public slots:
    void transducerButtonClicked(QAbstractButton *button);
    void resetSelectedButton();
    void on_close_btn_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void selectButton(QAbstractButton *button);
    void moveLabel(QAbstractButton *button);
    void showTransducerAt(const QString &position, const QString &label);
    void clearLabel(const QString &label);
    void placeLabel(const QString &position, const QString &label);
    QAbstractButton *firstEmptyAt(const QString &position) const;
    void writePosition(const QString &label, QAbstractButton *button);
    void reapplyStyle();
    void showVesselImage(const QString &vessel);
    void showInstalledVesselImage();
    QString vesselImagePath(const QString &vessel) const;
    EnumPropertyInfo *positionInfo(const QString &label) const;

    Ui::TransducerSelectWidget *ui;
    bool m_moveMode = true;
    QPointer<QAbstractButton> m_selectedButton;
    QTimer *m_selectionTimer;
    int m_selectionMs = 2000;
    QString m_imagesDir;
};
