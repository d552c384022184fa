#ifndef MAINFORM_H
#define MAINFORM_H

#include "data/protocol.h"
#include "widgets/geqparam.h"

#include <QByteArray>
#include <QWidget>

class CentreOut;
class Effect;
class Form1;
class Microphone;
class Music;
class QStackedLayout;
class SubwooferOut;
class Ui_MainForm;

// The equaliser strip of one channel: its band table, its response chart, its
// parameter page, the equaliser type and the reset and bypass buttons. Chart
// drags become stored values, table texts and device commands. The strips take
// their channels in the order they are built.
class MainForm : public QWidget
{
    Q_OBJECT

public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    // Reloads table, chart and page from the store; sends nothing.
    void refresh();
    void retranslate();

signals:
    void EQ_ViewSizeChange();
    void CommunicationWrite(QByteArray flag, QByteArray data);

public slots:
    void selectChang(int num);
    void EQ_ValueChange(GEQ_Param Param);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    bool hasChannel() const;
    void createPage();
    void showEqType();
    void chartBandEdited(int band, const GEQ_Param &param);
    void chartMarkerMoved(int selection, int hz);
    void send(CommandAddress command, int value);

    Ui_MainForm *ui;
    QStackedLayout *pageLayout;
    QStackedLayout *tableLayout;
    Music *music;
    Microphone *microphone;
    Effect *effect;
    CentreOut *centreOut;
    SubwooferOut *subwooferOut;
    int channel;
    Form1 *form1;
    int chartSelection;
};

#endif // MAINFORM_H
