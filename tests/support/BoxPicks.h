#pragma once
// Picks in the kit's date and time boxes as a user does: open the box's own picker and click the day or the time.
#include "ui/DateBox.h"
#include "ui/TimeBox.h"

#include <QTest>

inline void pickDay(DateBox* box, const QDate& day)
{
    QTest::mouseClick(box, Qt::LeftButton);
    DatePopup* calendar = box->calendar();
    QVERIFY(calendar);
    calendar->showMonth(day);
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(day).center());
}

inline void pickTime(TimeBox* box, const QString& time)
{
    QTest::mouseClick(box, Qt::LeftButton);
    TimePopup* list = box->list();
    QVERIFY(list);
    list->scrollTo(time);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(time).center());
}
