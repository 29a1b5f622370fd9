#pragma once
// Cards for the printed reports, taken from the card details window: each
// card is looked up by name and shown there, and its picture and text are
// read back once the window has them.

#include "analysis/deckreport.h"

class DetailsWindowSource : public DeckReport::CardSource {
public:
    bool knows(const QString &name) override;
    bool show(const QString &name) override;
    QPixmap picture() override;
    bool hasOwnPicture() override;
    QString text() override;
    ProxyCard::Card proxy() override;

private:
    int m_entry = 0;   // catalogue entry of the card shown
};
