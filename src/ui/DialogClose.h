#pragma once

class QWidget;

// The header Close and the Cancel of every dialog frame and sheet (the user's gesture): closes the dialog `from` sits in, through the presenter that
// dialog was given to, and only while that presenter still shows it. (A dialog's own finished work closes only its own dialog, through the presenter's token.)
void closePresentedDialog(QWidget* from);
