#pragma once

#include "report/Components.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class BandEvent;

// A horizontal strip of a report, printed once per occasion (each page, group value, row...).
//
// A band that can grow becomes as tall as its content needs (wrapped text, sub-reports); a
// component under a growing one (starting at or below its bottom and overlapping it across) moves
// down with it. Such a band can be split across a page end between lines of its content. A fixed
// band keeps its height and is moved whole to the next page when it does not fit. A hidden band
// takes no space. Components paint in the order they were added.
class Band {
public:
    using Event = std::function<void(BandEvent&)>;

    Band() = default;
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    qreal height() const { return height_; }
    void setHeight(qreal heightMm) { height_ = heightMm; }
    bool canGrow() const { return canGrow_; }
    void setCanGrow(bool canGrow) { canGrow_ = canGrow; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Adds a component of type T built from the arguments; the band owns it.
    template <typename T, typename... Args> T* add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool isEmpty() const { return components_.empty() && height_ <= 0; }

    // Before-print runs before the band is measured for a print: it may hide or show the band or
    // its components and change their content. After-print runs once that print is laid out
    // (BandEvent::printed() tells whether the band was visible).
    void setBeforePrint(Event event) { beforePrint_ = std::move(event); }
    void setAfterPrint(Event event) { afterPrint_ = std::move(event); }
    const Event& beforePrint() const { return beforePrint_; }
    const Event& afterPrint() const { return afterPrint_; }

private:
    qreal height_ = 0;
    bool canGrow_ = false;
    bool visible_ = true;
    std::vector<std::unique_ptr<Component>> components_;
    Event beforePrint_;
    Event afterPrint_;
};

} // namespace report
