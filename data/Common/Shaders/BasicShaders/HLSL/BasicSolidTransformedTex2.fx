// BasicSolidTransformedTex2: screen quads, plain or textured, in one colour.
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Wrap; AddressV = Wrap;
};
float4 PSColor() : COLOR0 { return Color; }
float4 PSTextured(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, uv) * Color; }
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
technique TechniqueWithTexture { pass P0 { PixelShader = compile ps_3_0 PSTextured(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
