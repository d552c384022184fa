#include "pages/music.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/mapconnector.h"
#include "data/commandpair.h"
#include "ui_music.h"
#include "widgets/runtimetext.h"

#include <QDebug>
#include <QSignalMapper>

#include <iterator>

namespace {

constexpr int inputCount = 9;
constexpr int naturalKey = 5;
constexpr int flatSide = -1;
constexpr int sharpSide = 1;

// The keys of one side of the key buttons: flat 0..4 (b5..b1) stepping down
// from b1, sharp 6..10 (#1..#5) stepping up from #1.
struct KeyRange {
    int first;
    int last;
    int restart;
};

KeyRange rangeOf(int side) { return side == flatSide ? KeyRange{0, 4, 4} : KeyRange{6, 10, 6}; }

bool onSide(long long key, int side)
{
    const KeyRange range = rangeOf(side);
    return key >= range.first && key <= range.last;
}

// The side a key lies towards, whether or not it names a key: a key from the
// processor below 0 counts as flat, one above 10 as sharp.
bool towards(int key, int side) { return side == flatSide ? key < naturalKey : key > naturalKey; }

QString outLimitText(int value)
{
    static const char *const texts[] = {"OFF", "0.775V", "1V", "1.2V", "1.5V", "1.75V", "2V"};
    return value >= 0 && value < int(std::size(texts)) ? QString::fromLatin1(texts[value]) : QString();
}

} // namespace

Music::Music(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::Music),
      inputMapper(nullptr),
      refreshing(false),
      lastFlatKey(-1),
      lastSharpKey(-1)
{
    ui->setupUi(this);

    ui->widget_ONOFF->setText("OFF", "ON");
    ui->widget_ONOFF->setTextColor(QColor(55, 55, 55), QColor(0, 151, 251));
    ui->widget_ONOFF->setButtonStyle(SwitchButton::PillStyle);

    // Lives as long as the program, like the page.
    inputMapper = new QSignalMapper(this);
    for (int i = 0; i < inputCount; ++i)
        mapConnector.connectClicked(getInputButton(i), inputMapper, i);
    connect(inputMapper, SIGNAL(mapped(int)), this, SLOT(button_input_slot(int)));

    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));
    connect(ui->widget_ONOFF, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));

    keyNames = QStringList{"b5", "b4", "b3", "b2", "b1", "<>", "#1", "#2", "#3", "#4", "#5"};
    lastFlatKey = -1;
    lastSharpKey = -1;

    ui->lineEdit->setEnabled(false);
    refreshing = false;

    ui->pushButton_input_6->hide();
    ui->pushButton_input_8->hide();
    ui->pushButton_input_9->hide();
}

Music::~Music()
{
    delete ui;
}

QPushButton *Music::getInputButton(int index) const
{
    QPushButton *const buttons[inputCount] = {
        ui->pushButton_input_1, ui->pushButton_input_2, ui->pushButton_input_3,
        ui->pushButton_input_4, ui->pushButton_input_5, ui->pushButton_input_7,
        ui->pushButton_input_6, ui->pushButton_input_8, ui->pushButton_input_9};
    return index >= 0 && index < inputCount ? buttons[index] : nullptr;
}

void Music::send(const CommandPair &command)
{
    emit CommunicationWrite(command.flag, command.frame);
}

void Music::button_input_slot(int num)
{
    if (num + 1 == musicInput)
        return;
    musicInput = num + 1;
    for (int i = 0; i < inputCount; ++i)
        getInputButton(i)->setStyleSheet(normalButtonStyle);
    getInputButton(num)->setStyleSheet(selectedButtonStyle);
    if (!refreshing)
        send(CommandPair::byteSetting(CmdMusicInput, musicInput));
}

void Music::on_horizontalSlider_valueChanged(int value)
{
    musicOutLimit = value;
    ui->lineEdit->setText(outLimitText(value));
    if (!refreshing) {
        send(CommandPair::byteSetting(CmdMusicOutLimit, musicOutLimit));
        qDebug("music_limit  %d", value);
    }
}

void Music::on_lineEdit_editingFinished()
{
    // The box only shows the limit; it is disabled and takes no input.
}

void Music::OnOffCheckedChanged_slot(bool checked)
{
    musicExciter = checked ? Protocol::switchOn : Protocol::switchOff;
    if (!refreshing)
        send(CommandPair::byteSetting(CmdMusicExciter, musicExciter));
}

void Music::on_pushButton_Failing_Tone_clicked()
{
    stepKey(flatSide);
}

void Music::on_pushButton_Raising_Tone_clicked()
{
    stepKey(sharpSide);
}

// One press on the flat or the sharp button. Crossing over remembers the key
// left behind on the other side, so that pressing back returns to it; on its
// own side the key steps outward and wraps to b1 or #1.
void Music::stepKey(int side)
{
    if (refreshing)
        return;
    QPushButton *own = side == flatSide ? ui->pushButton_Failing_Tone : ui->pushButton_Raising_Tone;
    QPushButton *other = side == flatSide ? ui->pushButton_Raising_Tone : ui->pushButton_Failing_Tone;
    int &ownMemory = side == flatSide ? lastFlatKey : lastSharpKey;
    int &otherMemory = side == flatSide ? lastSharpKey : lastFlatKey;

    const int key = musicKey;
    if (towards(key, -side)) {
        other->setStyleSheet(normalButtonStyle);
        otherMemory = key;
        musicKey = naturalKey;
    } else if (key == naturalKey) {
        ui->pushButton_Normal_Tone->setStyleSheet(normalButtonStyle);
    }

    // A key past the table, stepped or remembered, wraps to b1 or #1: no key
    // outside 0..10 is sent.
    long long next;
    if (ownMemory != -1) {
        next = ownMemory;
        ownMemory = -1;
    } else {
        next = static_cast<long long>(musicKey) + side;
    }
    if (!onSide(next, side))
        next = rangeOf(side).restart;

    musicKey = static_cast<int>(next);
    own->setText(keyNames.at(musicKey));
    own->setStyleSheet(selectedButtonStyle);
    send(CommandPair::byteSetting(CmdMusicKey, musicKey));
}

void Music::on_pushButton_Normal_Tone_clicked()
{
    if (refreshing)
        return;
    lastSharpKey = -1;
    lastFlatKey = -1;
    ui->pushButton_Raising_Tone->setText(keyNames.at(rangeOf(sharpSide).restart));
    ui->pushButton_Failing_Tone->setText(keyNames.at(rangeOf(flatSide).restart));
    ui->pushButton_Raising_Tone->setStyleSheet(normalButtonStyle);
    ui->pushButton_Failing_Tone->setStyleSheet(normalButtonStyle);
    musicKey = naturalKey;
    ui->pushButton_Normal_Tone->setStyleSheet(selectedButtonStyle);
    send(CommandPair::byteSetting(CmdMusicKey, musicKey));
}

void Music::refresh()
{
    refreshing = true;

    for (int i = 0; i < inputCount; ++i)
        getInputButton(i)->setStyleSheet(normalButtonStyle);
    if (QPushButton *marked = getInputButton(musicInput - 1))
        marked->setStyleSheet(selectedButtonStyle);

    ui->horizontalSlider->setValue(musicOutLimit);

    ui->widget_ONOFF->setChecked(musicExciter != 0);
    ui->widget_ONOFF->ChangeBug();

    ui->pushButton_Failing_Tone->setStyleSheet(normalButtonStyle);
    ui->pushButton_Normal_Tone->setStyleSheet(normalButtonStyle);
    ui->pushButton_Raising_Tone->setStyleSheet(normalButtonStyle);
    const int key = musicKey;
    if (key == naturalKey) {
        ui->pushButton_Normal_Tone->setStyleSheet(selectedButtonStyle);
    } else {
        for (int side : {flatSide, sharpSide}) {
            if (!towards(key, side))
                continue;
            // Remembered one step on, so the next press on this side steps
            // from key; one past the table makes it wrap (held near the table,
            // where any such key wraps alike).
            (side == flatSide ? lastFlatKey : lastSharpKey) = qBound(-2, key, 12) + side;
            if (!onSide(key, side))
                continue;   // a key outside 0..10 marks no key button
            QPushButton *own = side == flatSide ? ui->pushButton_Failing_Tone : ui->pushButton_Raising_Tone;
            own->setText(keyNames.at(key));
            own->setStyleSheet(selectedButtonStyle);
        }
    }

    refreshing = false;
}

void Music::retranslate()
{
    ui->pushButton_input_1->setText(runtimeText("数字"));
    ui->pushButton_input_2->setText(runtimeText("模拟"));
    ui->label_3->setText(runtimeText("音乐变调："));
    ui->label_4->setText(runtimeText("音乐输入："));
    ui->pushButton_input_3->setText(runtimeText("光纤"));
    ui->pushButton_input_4->setText(runtimeText("蓝牙"));
}
