// Every text the wizard's pages show, in UTF-8. Paragraphs are joined by two
// line feeds.
#pragma once

struct PageText {
    int templateId; // the page whose template holds the control
    int controlId;
    const char* text;
};

// The texts set after each page's controls have been copied, in page order.
extern const PageText kPageTexts[];
extern const int kPageTextCount;
