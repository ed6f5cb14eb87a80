#pragma once

class QWidget;

// The header Close of every dialog frame and sheet: closes the dialog the app-wide presenter shows when `from` sits
// in it. (A dialog's own finished work closes only its own dialog, through the presenter's token.)
void closePresentedDialog(QWidget* from);
