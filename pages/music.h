#ifndef MUSIC_H
#define MUSIC_H

// Parameter page of the music channel: output limit, key, source and exciter.
// Each user change is stored, then sent as one command; refresh shows the store
// and sends nothing.

#include <QStringList>
#include <QWidget>

class QPushButton;
class QSignalMapper;
struct CommandPair;

namespace Ui {
class Music;
}

class Music : public QWidget
{
    Q_OBJECT

public:
    explicit Music(QWidget *parent = nullptr);
    ~Music() override;

    void refresh();
    void retranslate();
    QPushButton *getInputButton(int index) const;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

private slots:
    void button_input_slot(int num);
    void on_horizontalSlider_valueChanged(int value);
    void on_lineEdit_editingFinished();
    void OnOffCheckedChanged_slot(bool checked);
    void on_pushButton_Failing_Tone_clicked();
    void on_pushButton_Normal_Tone_clicked();
    void on_pushButton_Raising_Tone_clicked();

private:
    void send(const CommandPair &command);
    void stepKey(int side);

    Ui::Music *ui;
    QSignalMapper *inputMapper;
    bool refreshing;
    int lastFlatKey;
    int lastSharpKey;
    QStringList keyNames;
};

#endif // MUSIC_H
