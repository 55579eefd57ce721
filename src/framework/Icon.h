// Icons: pictures with see-through parts, kept as the icon file they were read from.
#pragma once

#include "framework/Graphic.h"

#include <memory>
#include <vector>

class QImage;

class TIcon : public TGraphic {
    KV_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;

    // Another icon is copied; nullptr empties the icon.
    void Assign(TPersistent* Source) override;

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    // An icon keeps the size of its image: both raise EInvalidGraphicOperation.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    void Draw(TCanvas* Canvas, const TRect& R) override;
    // An icon file (resource type 1) from the stream's position to its end; raises EInvalidGraphic for data
    // that is not one, leaving the icon as it was.
    void LoadFromStream(TStream& Stream) override;
    // The icon file as read; an empty icon writes nothing.
    void SaveToStream(TStream& Stream) override;

    // Framework-internal: the icon's first image, with its transparency as alpha.
    const QImage& Image() const;

private:
    std::vector<uint8_t> FData;
    std::unique_ptr<QImage> FImage;
};
