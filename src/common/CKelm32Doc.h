// The base of graph and table documents: how the stack tells open documents that an item changed,
// is about to go, or was reread from disk. Documents borrow items; while a document shows an item,
// the item's document count is one higher.
#pragma once

#include <string>

class StackObject;
class PlotableStackObject;

class CKelm32Doc {
public:
    virtual ~CKelm32Doc() = default;

    virtual bool ContainsStackObject(StackObject* item) = 0;
    virtual bool StackObjectChanged(StackObject* item) = 0;
    virtual bool PlotObjectChanged(PlotableStackObject* item) = 0;
    virtual void RebuildAll() = 0;
    virtual void RebuildScales() = 0;

    // Lets go of every item at once (lowering their document counts); the frame calls it when the
    // document's window closes, before anything is deleted.
    virtual void ReleaseItems() = 0;

    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetPathName() const { return path_; }
    void SetPathName(const std::string& path) { path_ = path; }

private:
    std::string title_;
    std::string path_;
};
