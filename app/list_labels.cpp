#include "list_labels.h"

#include <QLabel>
#include <QString>
#include <cstddef>

namespace t9l53 {
namespace {

QLabel* LabelShowing(const std::string& name, const std::vector<LayoutItem>& layout,
                     const std::vector<QWidget*>& controls) {
    for (std::size_t index = 0; index < layout.size(); ++index) {
        if (layout[index].kind == ControlKind::Label && layout[index].AccessibleName() == name) {
            return qobject_cast<QLabel*>(controls[index]);
        }
    }
    return nullptr;
}

}  // namespace

void LabelDropDownLists(const std::vector<LayoutItem>& layout,
                        const std::vector<QWidget*>& controls) {
    for (std::size_t index = 0; index < layout.size(); ++index) {
        if (layout[index].kind != ControlKind::DropDownList) {
            continue;
        }
        QWidget* list = controls[index];
        const std::string name = layout[index].AccessibleName();
        QLabel* label = LabelShowing(name, layout, controls);
        if (label == nullptr) {
            // Qt finds a list's label among the list's siblings.
            label = new QLabel(QString::fromStdString(name), list->parentWidget());
            label->setAccessibleName(label->text());
            label->setGeometry(list->geometry());
            label->hide();
        }
        label->setBuddy(list);
    }
}

}  // namespace t9l53
