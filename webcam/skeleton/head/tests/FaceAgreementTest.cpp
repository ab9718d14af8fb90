// The face detector against OpenCV's cascade classifier loaded from the same published file, on
// generated faces of every skin tone under several lightings, 24 to 96 pixels wide.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <cstdio>
#include <vector>

#include "head/CFaceDetectCv.h"
#include "scenegen/SceneGen.h"

#ifndef BRISKO_HAARCASCADE_DIR
#error "BRISKO_HAARCASCADE_DIR names the folder of OpenCV's cascades"
#endif

using namespace scenegen;

namespace {

Box ToBox(const FaceBox& f) { return {f.left, f.right, f.top, f.bottom}; }
Box ToBox(const cv::Rect& r) { return {r.x, r.x + r.width, r.y, r.y + r.height}; }

int Matched(const std::vector<Box>& a, const std::vector<Box>& b)
{
    int n = 0;
    for (const Box& x : a) {
        for (const Box& y : b) {
            if (BoxIoU(x, y) >= 0.5f) {
                ++n;
                break;
            }
        }
    }
    return n;
}

} // namespace

// Agreement by IoU >= 0.5. Stated rates: at least 95 % of OpenCV's faces are found by ours, at
// least 65 % of ours by OpenCV (below scale 2 ours steps 2 pixels where OpenCV steps twice the
// scale, and ours scales the cascade where OpenCV resizes the image, so it finds faces OpenCV
// misses), and ours finds the generated face in at least as many images.
TEST(FaceAgreement, SameFacesAsOpenCV)
{
    cv::CascadeClassifier reference(std::string(BRISKO_HAARCASCADE_DIR) + "/haarcascade_frontalface_alt2.xml");
    ASSERT_FALSE(reference.empty());
    CFaceDetectCv detector;
    detector.LoadCascades("");
    const Lighting lightings[] = {Lighting::Even, Lighting::Dim, Lighting::Uneven, Lighting::Backlit};
    const float distances[] = {0.97f, 1.3f, 1.75f, 2.3f, 3.0f, 3.8f};
    int theirsMatched = 0, theirsTotal = 0, oursMatched = 0, oursTotal = 0, oursFound = 0, theirsFound = 0, images = 0;
    for (int skin = 0; skin < 5; ++skin) {
        for (Lighting lighting : lightings) {
            for (float distance : distances) {
                SceneSetup setup;
                setup.seed = static_cast<uint32_t>(skin * 31 + static_cast<int>(lighting) * 7) + 1;
                setup.person = RandomAppearance(setup.seed);
                setup.person.skinTone = skin;
                setup.lighting = lighting;
                setup.distance = distance;
                setup.segments = {{Script::HoldPsi, 2}};
                const Frame frame = SceneGenerator(setup).Render(1);
                std::vector<uint8_t> grey = ToGrey(frame.rgb);
                const Box& truth = frame.truth.person.face;
                const int cx = static_cast<int>(truth.CentreX());
                const int cy = static_cast<int>(truth.CentreY());
                const int half = 100;
                image_type header{};
                header.width = kWidth;
                header.height = kHeight;
                header.channels = 1;
                header.step = kWidth;
                header.data = grey.data();
                DetectMultiScaleParams params{0, 20, 110};
                const int n = detector.Process(&header, cx, cy, half, half, &params, 1.189f, 5, false, nullptr);
                std::vector<Box> ours;
                for (int i = 0; i < n; ++i) {
                    ours.push_back(ToBox(detector.Face(i)));
                }
                // The same search rectangle as the detector's.
                const int x0 = std::max(0, cx - half), y0 = std::max(0, cy - half);
                const int x1 = std::min(x0 + 2 * half, kWidth - 1), y1 = std::min(y0 + 2 * half, kHeight - 1);
                cv::Mat image(kHeight, kWidth, CV_8UC1, grey.data());
                std::vector<cv::Rect> found;
                reference.detectMultiScale(image(cv::Rect(x0, y0, x1 - x0, y1 - y0)), found, 1.189, 5, 0, cv::Size(20, 20),
                                           cv::Size(110, 110));
                std::vector<Box> theirs;
                for (cv::Rect r : found) {
                    r.x += x0;
                    r.y += y0;
                    theirs.push_back(ToBox(r));
                }
                theirsMatched += Matched(theirs, ours);
                theirsTotal += static_cast<int>(theirs.size());
                oursMatched += Matched(ours, theirs);
                oursTotal += static_cast<int>(ours.size());
                oursFound += Matched(ours, {truth}) > 0 ? 1 : 0;
                theirsFound += Matched(theirs, {truth}) > 0 ? 1 : 0;
                ++images;
            }
        }
    }
    const double recall = theirsTotal == 0 ? 0.0 : static_cast<double>(theirsMatched) / theirsTotal;
    const double precision = oursTotal == 0 ? 0.0 : static_cast<double>(oursMatched) / oursTotal;
    std::printf("OpenCV's faces found by ours: %d of %d (%.3f); ours found by OpenCV: %d of %d (%.3f); generated face "
                "found in %d (ours) and %d (OpenCV) of %d images\n",
                theirsMatched, theirsTotal, recall, oursMatched, oursTotal, precision, oursFound, theirsFound, images);
    RecordProperty("opencv_faces_found", std::to_string(recall));
    RecordProperty("own_faces_confirmed", std::to_string(precision));
    EXPECT_GE(recall, 0.95);
    EXPECT_GE(precision, 0.65);
    EXPECT_GE(oursFound, theirsFound);
}
