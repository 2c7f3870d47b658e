#pragma once

#include <QWidget>

class ESHistoryFilterProxyModel;
class ESHistoryModel;
class HistoryLoggerContainer;
class QAbstractButton;
class Ui_ESHistoryScreen;

// The history page of the echo-sounder setup: the depth history as a graph
// with zoom and move buttons or as a filtered table, and beside them the
// history view settings bound by object name.
class ESHistoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ESHistoryScreen(QWidget *parent = nullptr);
    ~ESHistoryScreen() override;

    void setHistoryLoggerContainer(HistoryLoggerContainer *container);

    ESHistoryModel *model() const { return m_model; }
    ESHistoryFilterProxyModel *proxy() const { return m_proxy; }
    int shownChannel() const { return m_shownChannel; }

public slots:
    void navigationButtonClicked(QAbstractButton *button);
    void on_zoom_in_btn_clicked();
    void on_zoom_out_btn_clicked();
    void on_move_left_btn_clicked();
    void on_move_right_btn_clicked();
    void changeShownMarkType(int type);
    void changeShownChannel(int channel);
    void setModelEnabled(int channel, bool enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Width a column needs for its widest text, margins and grid line included.
    int widestCellText(int column) const;
    void updateNavigationButtons();
    void fitSettingsPanel();
    void resizeTableColumns();

    Ui_ESHistoryScreen *ui = nullptr;
    ESHistoryModel *m_model = nullptr;
    // Reserved for the second channel, which has no model of its own yet.
    ESHistoryModel *m_modelCh2 = nullptr;
    ESHistoryFilterProxyModel *m_proxy = nullptr;
    int m_shownChannel = 0;
    float m_columnFractions[3] = {0.4f, 0.2f, 0.4f};
    int m_rowsPerTableHeight = 16;
};
