#include "PageLayout.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <stdexcept>

QLabel* headingLabel(int id, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::number(id));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void addSliderRow(QVBoxLayout* page, OptionSlider& slider)
{
    page->addWidget(slider.label);
    page->addWidget(slider.slider);
}

OptionSlider& findSlider(const std::vector<std::unique_ptr<OptionSlider>>& sliders, int id)
{
    for (const auto& slider : sliders)
        if (slider->definition.id == id)
            return *slider;
    throw std::out_of_range("no slider " + std::to_string(id));
}
