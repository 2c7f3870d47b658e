#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ESRuntimeScreenSetup;
class QGridLayout;
class SingleES_TransducerRuntimeWidget;

// The echogram area of one runtime page: one live echogram on pages A and B,
// two on page C, side by side or one above the other. It takes its parent's
// size and leaves its own geometry out of the screen scaling.
class RuntimeWidgetES : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeWidgetES(QWidget *parent = nullptr);

    // Called once per page with "A", "B" or "C".
    void createEchogramWidgets(const QString &page);
    int getSources(int index) const;
    QString getLayout_type() const { return layoutType; }

    QList<SingleES_TransducerRuntimeWidget *> getEchograms() const { return echograms; }
    int getEchogramCount() const { return echogramCount; }
    ESRuntimeScreenSetup *getScreenSetup() const { return screenSetup; }

public slots:
    void changeLayout();
    void setLayout_type(QString layout_type);
    void setEchogramSources(int channel_image_index, QString value);
    void changeFontSize(QString font_size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectConnector(int channel, int boxed);
    void fillParent();

    int echogramCount = 2;
    QString layoutType;
    QList<SingleES_TransducerRuntimeWidget *> echograms;
    QGridLayout *gridLayout = nullptr;
    bool resizeGuard = true;
    ESRuntimeScreenSetup *screenSetup = nullptr;
};
