// A mark in its maker's colour keeps it.
QColor webexMark()
{
    return QColor(0x0E9F7E);
}
