/*
 * Tests a C-style image header whose pixels are either its own or borrowed, with attention to who
 * frees what. Creation derives the row step from width, channels and alignment, resizing keeps or
 * replaces the buffer, and the release flag decides whether the pixels go along with the header.
 * The last test lays such a header over a CImage.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/kernels/CImageKernels.h"
#include "osutils/ImageType.h"

// The step is width times channels rounded up to the alignment: 5 * 3 = 15 becomes 16 with 1 byte
// of padding, and 5 becomes 8 with 3. Alignments 0 and 1 both mean no rounding.
TEST(ImageType, StepAndPaddingFollowAlignment)
{
    struct Case {
        int width, channels, alignment, step, padding;
        uint32_t type;
    } cases[] = {
        {5, 3, 4, 16, 1, IMAGE_TYPE_COLOR},
        {5, 3, 0, 15, 0, IMAGE_TYPE_COLOR},
        {5, 3, 1, 15, 0, IMAGE_TYPE_COLOR},
        {5, 1, 8, 8, 3, IMAGE_TYPE_GRAY},
        {640, 1, 16, 640, 0, IMAGE_TYPE_GRAY},
    };
    for (const Case& c : cases) {
        // Height comes before width in this call.
        image_type* im = CreateImageType(7, c.width, c.channels, c.alignment, nullptr);
        EXPECT_EQ(im->step, c.step) << c.width << "x" << c.channels << " align " << c.alignment;
        EXPECT_EQ(im->rowPadding, c.padding);
        EXPECT_EQ(im->type, c.type);
        EXPECT_EQ(im->height, 7);
        EXPECT_EQ(im->attachment, nullptr);
        ASSERT_NE(im->data, nullptr);
        // The owned buffer holds step * height plus 16 bytes of slack.
        im->data[im->step * 7 + 15] = 1;
        ReleaseImageType(im, 1);
    }
}

TEST(ImageType, CallerBufferIsBorrowedAndReleaseHonoursTheFlag)
{
    // The pixels come from malloc because the second release below hands them over to be freed.
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(64));
    image_type* im = CreateImageType(4, 4, 1, 1, pixels);
    EXPECT_EQ(im->data, pixels);
    ReleaseImageType(im, 2); // 2 is not 1: the pixels stay
    pixels[63] = 7;          // still ours (ASan would object otherwise)
    im = CreateImageType(4, 4, 1, 1, pixels);
    ReleaseImageType(im, 1); // frees the pixels
    ReleaseImageType(nullptr, 1);
}

TEST(ImageType, ResizeKeepsSameShapeAndReallocatesOnChange)
{
    image_type* im = ResizeImageType(nullptr, 3, 4, 1, 1);
    ASSERT_NE(im, nullptr);
    im->data[0] = 42;
    uint8_t* before = im->data;
    // The alignment differs, but a row of 4 bytes has step 4 with either value, so the buffer and
    // its contents stay.
    EXPECT_EQ(ResizeImageType(im, 3, 4, 1, 4), im);
    EXPECT_EQ(im->data, before);
    EXPECT_EQ(im->data[0], 42);

    // The attachment and its two blocks are heap allocated because the resize takes the attachment
    // off the image. Going from 1 to 3 channels replaces the pixels but keeps the header's
    // address.
    im->attachment = static_cast<image_type_attachment*>(std::malloc(sizeof(image_type_attachment)));
    im->attachment->first = std::malloc(8);
    im->attachment->second = std::malloc(8);
    EXPECT_EQ(ResizeImageType(im, 3, 4, 3, 1), im);
    EXPECT_EQ(im->type, IMAGE_TYPE_COLOR);
    EXPECT_EQ(im->step, 12);
    EXPECT_EQ(im->attachment, nullptr);
    im->data[12 * 3 - 1] = 1;
    ReleaseImageType(im, 1);
}

TEST(ImageType, HeaderOverACImageBorrowsItsPixels)
{
    for (int bpp : {8, 24}) {
        auto image = std::make_shared<CImage>(1, 2, 5, 3, bpp, true, true);
        image_type* header = CImageToImageType(image);
        EXPECT_EQ(header->width, 5);
        EXPECT_EQ(header->height, 3);
        EXPECT_EQ(header->channels, bpp / 8);
        EXPECT_EQ(header->step, 5 * bpp / 8);
        EXPECT_EQ(header->rowPadding, 0);
        EXPECT_EQ(header->type, bpp == 8 ? IMAGE_TYPE_GRAY : IMAGE_TYPE_COLOR);
        EXPECT_EQ(header->data, image->m_data);
        // Flag 0 gives up the header and leaves the pixels to the CImage; 1 would free memory that
        // the CImage still uses.
        ReleaseImageType(header, 0);
        image->m_data[image->m_size - 1] = 1; // still the image's
    }
}
