// The kit itself may wrap what it likes.
#include <QDateEdit>
QFont boxFont()
{
    return Fonts::figtree(pt(13));
}
