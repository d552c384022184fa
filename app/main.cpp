#include "data/alldata.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    initAllData();
    return 0;
}
