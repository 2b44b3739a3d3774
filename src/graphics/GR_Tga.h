// A fast reader for the program's own pictures: true-colour TGA files (24 or 32 bits, plain or
// run-length coded), the format of every shipped sprite sheet and font. It gives the same
// picture as the scene-graph library's general reader (RGB or RGBA, bottom row first) in a
// fraction of its time, and can give the picture's smaller sizes (mipmaps) with it, so that
// OpenGL need not make them; anything else is left to the general reader.
#pragma once
#include <osg/Image>
#include <osg/ref_ptr>

#include <cstdint>
#include <string>
#include <vector>

// Size and bytes per pixel of a true-colour TGA (24 or 32 bits, plain or run-length coded)
// from its 18-byte header; false for every other kind of TGA.
bool GR_TgaHeaderSize(const unsigned char* header, int* pWidth, int* pHeight, int* pComponents);

// The longest side a picture file may claim: 8192 pixels (the largest texture most drivers
// take; the shipped pictures are 2048 at most).
constexpr int GR_MAX_PICTURE_SIDE = 8192;

// Whether a TGA file of `fileSize` bytes with this 18-byte header can hold what the header
// claims, checked before anything is sized from it: sides up to GR_MAX_PICTURE_SIDE, and the
// file long enough for the pixels (plain pictures) or for the fewest run-length packets that
// cover them. Any kind of TGA (colour-mapped, grey, true colour); `why` says what is wrong.
// Files that are no TGA at all (an unknown image type) pass: they are not ours to judge.
bool GR_TgaSizeAcceptable(const unsigned char* header, uint64_t fileSize, std::string* why);

// The first 18 bytes of a file and its length, without reading the rest; false when the file
// cannot be opened or is shorter than that.
bool GR_ReadTgaHead(const std::string& osPath, unsigned char* header18, int64_t* pFileSize);

// Puts the check above in front of every picture the scene-graph library reads (textures of
// 3-D files, sky and shadow pictures): a TGA whose header claims more than its file holds is
// refused with a log line instead of being sized from the header. Once is enough; later calls
// do nothing.
void GR_InstallPictureGuard();

// The picture of the file, or null when the file is not such a TGA or is damaged (short,
// runs past the picture). Never reads or writes outside the file's bytes and the picture.
// With `mipmaps`, a picture whose sides are powers of two comes with its smaller sizes.
// `pRefusal` (optional) receives why a TGA of any kind was refused before it was read (its
// header claims more than the file holds or than any texture can be): such a file must not be
// handed to another reader either. Empty when it was not refused.
osg::ref_ptr<osg::Image> GR_ReadTga(const std::string& osPath, bool mipmaps, std::string* pRefusal = nullptr);
// The same from bytes in memory (`name` only labels the picture).
osg::ref_ptr<osg::Image> GR_DecodeTga(const unsigned char* bytes, size_t size, const std::string& name, bool mipmaps);
// For a sheet drawn by its alpha alone (a glyph sheet): the picture's alpha alone (GL_ALPHA,
// internal format GL_ALPHA8, bottom row first), a quarter of the bytes of its RGBA picture, when
// the file is a 32-bit TGA the full reader reads whose every pixel is grey and white wherever
// its alpha is not 0, so that the alpha says all the picture says; null for every other file
// (read it whole then).
osg::ref_ptr<osg::Image> GR_ReadTgaAlpha(const std::string& osPath);
osg::ref_ptr<osg::Image> GR_DecodeTgaAlpha(const unsigned char* bytes, size_t size, const std::string& name);

// The smaller sizes of a picture of `comp` bytes a pixel whose sides are powers of two, down
// to 1x1: their byte offsets after the picture, and the bytes of all of them with the picture.
// 0 when the sides are not powers of two.
size_t GR_MipmapLayout(int width, int height, int comp, osg::Image::MipmapDataType* pOffsets);
// Fills the smaller sizes laid out by GR_MipmapLayout from the picture at the start of `data`:
// each pixel the mean of the four below it.
void GR_FillMipmaps(unsigned char* data, int width, int height, int comp, const osg::Image::MipmapDataType& offsets);
// Gives a picture of 8-bit channels whose sides are powers of two its smaller sizes (see
// GR_FillMipmaps), so that the texture upload copies them instead of having the OpenGL driver
// compute them: a software driver takes a tenth of a second for a large picture. Pictures
// that have them already, or of other kinds, are left as they are (the driver makes theirs).
void GR_AddMipmapChain(osg::Image* image);
