#pragma once

class ErrorText;
class Page;

// A page built from the page and card styles, as the kit screens show it: a header, a main card, and a side card
// with a segmented control, buttons and a long error. The error is handed out for tests that measure it.
Page* sampleMeetingsPage(ErrorText** error = nullptr);
