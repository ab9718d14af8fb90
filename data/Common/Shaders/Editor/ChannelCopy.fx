// ChannelCopy: a texture copied texel for texel, each output channel a weighted sum of the source
// channels plus an offset (a single channel shown as grey, an opaque copy without alpha).
float4 Color = {1, 1, 1, 1};
float4 RedFrom = {1, 0, 0, 0};
float4 GreenFrom = {0, 1, 0, 0};
float4 BlueFrom = {0, 0, 1, 0};
float4 AlphaFrom = {0, 0, 0, 1};
float4 Offset = {0, 0, 0, 0};
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
float4 PSCopy(float2 uv : TEXCOORD0) : COLOR0 {
  float4 c = tex2D(TextureSampler, uv);
  return float4(dot(c, RedFrom), dot(c, GreenFrom), dot(c, BlueFrom), dot(c, AlphaFrom)) + Offset;
}
float4 PSColor() : COLOR0 { return Offset; }
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = false; ZEnable = false; ZWriteEnable = false; } }
technique TechniqueWithTexture { pass P0 { PixelShader = compile ps_3_0 PSCopy(); CullMode = None; AlphaBlendEnable = false; ZEnable = false; ZWriteEnable = false; } }
